#pragma once
// One "Update sound chip" word: two bytes the unit hands to its codec unchanged. The DAC32 takes
// a register number and its value; the classic codec a 16-bit control word, register times two
// plus data bit 8 first, then data bits 7..0.

#include "link/Frame.h"

#include <cstdint>

namespace quorvel {

class Link;

struct CodecWord {
    uint8_t first = 0;
    uint8_t second = 0;
    bool operator==(const CodecWord&) const = default;
};

// A3 32 07, the two bytes, checksum.
MessageRecord codecWordMessage(CodecWord word);

// Queues the word (the link drops it while the port is closed).
void sendCodecWord(Link& link, CodecWord word);

// A codec word has gone to the unit, or waits in the queue, and the unit has not answered it yet.
bool codecReplyPending(const Link& link);

} // namespace quorvel
