/*
 * A cleared request counts as an arrival only if the previous look saw it set, and the first look
 * only records the state.
 */
#include "audio/SettingsBlockWatch.h"

namespace quorvel {

bool SettingsBlockWatch::arrived(const LinkState& state) {
    const bool answered = requested_ && !state.settingsRequested;
    const bool changed = !first_ && state.settingsBlock != seen_;
    requested_ = state.settingsRequested;
    seen_ = state.settingsBlock;
    first_ = false;
    return answered || changed;
}

} // namespace quorvel
