/*
 * Turns a two-byte codec word into an "Update sound chip" message and queues it on the link, and
 * asks the link whether such a message still awaits its reply.
 */
#include "audio/CodecWord.h"

#include "link/Link.h"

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
    link.send(codecWordMessage(word));
}

bool codecReplyPending(const Link& link) {
    return link.pending(CommandCode::UpdateSoundChip);
}

} // namespace quorvel
