#include "audio/CodecWord.h"

#include "audio/AudioContext.h"
#include "link/StatusResponse.h"

namespace quorvel {

MessageRecord codecWordMessage(CodecWord word) {
    MessageRecord m;
    QByteArray data;
    data.append(static_cast<char>(word.first));
    data.append(static_cast<char>(word.second));
    buildFrame(m, CommandCode::UpdateSoundChip, data);
    return m;
}

void sendCodecWord(Link& link, CodecWord word) {
    link.queue(codecWordMessage(word));
}

bool codecReplyPending(const LinkState& state) {
    if (state.sentMessage.code() == CommandCode::UpdateSoundChip &&
        (state.replyState == Reply::Awaiting || state.replyState == Reply::Rejected))
        return true;
    // The queue shows only its oldest message, so look through a copy of it.
    MessageQueue waiting = state.queue;
    while (!waiting.empty())
        if (waiting.takeOldest().code() == CommandCode::UpdateSoundChip) return true;
    return false;
}

} // namespace quorvel
