#pragma once
// Assembles the unit's messages byte by byte. An incoming frame is start byte, code, length L
// (the bytes before the checksum), data, and the checksum of bytes 1..L, high byte first. The
// state survives between calls, so a message may arrive over several reads.

#include <QString>
#include <array>
#include <cstdint>

namespace quorvel {

constexpr int InDataSize = 76;
constexpr int MinIncomingLength = 3;
constexpr int MaxIncomingLength = 75;

namespace IncomingCode {
constexpr uint8_t Header1 = 0x29;
constexpr uint8_t Header4 = 0x2C;
constexpr uint8_t SegmentData = 0x31;
constexpr uint8_t MemoryData = 0x38;
constexpr uint8_t XfmRead = 0x3D;
constexpr uint8_t Status = 0x40;
constexpr uint8_t DacRead = 0x42;
constexpr uint8_t SessionData = 0x45;
} // namespace IncomingCode

bool isAcceptedIncomingCode(uint8_t code);

struct ReceiveState {
    int count = 0;
    int length = MinIncomingLength;
    int32_t sum = 0;
    uint8_t command = 0;
    // Message bytes from byte 4 on; bytes not received in this message read as 0.
    std::array<uint8_t, InDataSize> data{};
    QString trace;

    void reset();
    // Data bytes of a memory or session-data reply: those between the two address bytes and the
    // checksum, at most 64.
    int replyDataCount() const;
};

enum class ByteOutcome {
    Stored,        // part of a message still coming
    Refused,       // not a valid start, code or length: dropped, state reset
    Complete,      // the last byte of a message whose checksum matched
    ChecksumError, // the last byte of a message whose checksum did not match
};

// Takes one received byte. After Complete or ChecksumError the message is in the state until the
// caller resets it.
ByteOutcome feedIncomingByte(ReceiveState& rx, uint8_t byte);

} // namespace quorvel
