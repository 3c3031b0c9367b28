#include "audio/SettingsStore.h"

#include "link/StatusResponse.h"

#include <algorithm>

namespace quorvel {

bool waitForSettingsBlock(AudioContext& context) {
    const LinkState& s = context.state();
    while (s.settingsRequested) {
        if (!context.link.portOpen() || context.wait.shouldGiveUp()) return false;
        if (s.settingsReplyUnusable) return false; // answered with something else
        // The link empties its queue when it gives a message up; the read is then lost.
        if (s.queue.empty() && s.replyState == Reply::Ready) return false;
        context.host.yield();
    }
    return true;
}

bool storeAndVerifySettings(AudioContext& context, int modeAfter) {
    const SettingsBytes written = context.settingsBlock();
    context.link.storeSettingsBlock();
    if (modeAfter >= 0) context.link.sendModeChange(modeAfter);
    if (!context.link.showVersionAndQuery(true)) return false;
    const bool arrived = waitForSettingsBlock(context);
    if (!arrived && context.wait.shouldGiveUp()) return false; // the user stopped it
    const SettingsBytes& held = context.settingsBlock();
    if (arrived && std::equal(written.begin(), written.begin() + SettingsBlockSize, held.begin()))
        return true;
    context.host.message(SettingsNotStoredText, Buttons::Ok, Icon::Warning);
    return false;
}

} // namespace quorvel
