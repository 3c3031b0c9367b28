/*
 * Assembles incoming frames one byte at a time in a ReceiveState kept between calls. Positions
 * 0..2 must be the start byte, an accepted code and a length L in range, or the state resets.
 * Positions 0..L-1 are summed, positions from 3 on are stored in data, and position L (the
 * checksum's high byte) is stored but not summed. Position L+1 ends the message with Complete or
 * ChecksumError.
 */
#include "link/IncomingFrame.h"

#include <algorithm>

namespace quorvel {

bool isAcceptedIncomingCode(uint8_t code) {
    switch (code) {
    case 0x29:
    case 0x2A:
    case 0x2B:
    case 0x2C:
    case IncomingCode::SegmentData:
    case IncomingCode::MemoryData:
    case IncomingCode::XfmRead:
    case IncomingCode::Status:
    case IncomingCode::DacRead:
    case IncomingCode::SessionData:
        return true;
    default:
        return false;
    }
}

void ReceiveState::reset() {
    count = 0;
    // A fresh state starts from the smallest length, so the header checks decide the real one.
    length = MinIncomingLength;
    sum = 0;
    command = 0;
    data.fill(0);
    trace.clear();
}

int ReceiveState::replyDataCount() const {
    // The data from byte 4 hold length minus 3 bytes, and the two address bytes leave length minus
    // 5; a length of 69 gives 64.
    return std::clamp(length - 5, 0, 64);
}

namespace {

QString hexByte(uint8_t b) {
    return QString("%1").arg(b, 2, 16, QChar('0')).toUpper();
}

} // namespace

ByteOutcome feedIncomingByte(ReceiveState& rx, uint8_t byte) {
    bool valid = true;
    if (rx.count == 0) {
        // The same value as StartByte.
        valid = byte == 0xA3;
    } else if (rx.count == 1) {
        valid = isAcceptedIncomingCode(byte);
        if (valid) rx.command = byte;
    } else if (rx.count == 2) {
        // A length below 3 could never complete and would write in front of the data.
        valid = byte >= MinIncomingLength && byte <= MaxIncomingLength;
        if (valid) rx.length = byte;
    }
    if (!valid) {
        rx.reset();
        return ByteOutcome::Refused;
    }

    // For L = 7, positions 0..7 are stored, the checksum's high byte lands in data[4], and
    // position 8 completes the message. With L at most 75, data[72] stays inside the array.
    if (rx.count <= rx.length) {
        if (rx.count >= 3) rx.data[rx.count - 3] = byte;
        if (rx.count < rx.length) rx.sum += byte;
        rx.trace += hexByte(byte) + ":";
        ++rx.count;
        return ByteOutcome::Stored;
    }

    // count == length + 1: the checksum's low byte completes the message.
    rx.trace += hexByte(byte);
    ++rx.count;
    const int32_t checksum = rx.data[rx.length - 3] * 256 + byte;
    return checksum == rx.sum ? ByteOutcome::Complete : ByteOutcome::ChecksumError;
}

} // namespace quorvel
