#include "link/IncomingFrame.h"

#include <algorithm>

namespace quorvel {

bool IsAcceptedIncomingCode(uint8_t code) {
    switch (code) {
    case 0x29:
    case 0x2A:
    case 0x2B:
    case 0x2C:
    case InCode::SegmentData:
    case InCode::MemoryData:
    case InCode::XfmRead:
    case InCode::Status:
    case InCode::DacRead:
    case InCode::SessionData:
        return true;
    default:
        return false;
    }
}

void ReceiveState::reset() {
    InCount = 0;
    InLength = MinIncomingLength;
    InSum = 0;
    InCommand = 0;
    InData.fill(0);
    trace.clear();
}

int ReceiveState::replyDataCount() const {
    return std::clamp(InLength - 5, 0, 64);
}

namespace {

QString hexByte(uint8_t b) {
    return QString("%1").arg(b, 2, 16, QChar('0')).toUpper();
}

} // namespace

ByteOutcome FeedIncomingByte(ReceiveState& rx, uint8_t byte) {
    bool valid = true;
    if (rx.InCount == 0) {
        valid = byte == 0xA3;
    } else if (rx.InCount == 1) {
        valid = IsAcceptedIncomingCode(byte);
        if (valid) rx.InCommand = byte;
    } else if (rx.InCount == 2) {
        // A length below 3 could never complete and would write in front of the data.
        valid = byte >= MinIncomingLength && byte <= MaxIncomingLength;
        if (valid) rx.InLength = byte;
    }
    if (!valid) {
        rx.reset();
        return ByteOutcome::Refused;
    }

    if (rx.InCount <= rx.InLength) {
        if (rx.InCount >= 3) rx.InData[rx.InCount - 3] = byte;
        if (rx.InCount < rx.InLength) rx.InSum += byte;
        rx.trace += hexByte(byte) + ":";
        ++rx.InCount;
        return ByteOutcome::Stored;
    }

    // InCount == InLength + 1: the checksum's low byte completes the message.
    rx.trace += hexByte(byte);
    ++rx.InCount;
    const int32_t checksum = rx.InData[rx.InLength - 3] * 256 + byte;
    return checksum == rx.InSum ? ByteOutcome::Complete : ByteOutcome::ChecksumError;
}

} // namespace quorvel
