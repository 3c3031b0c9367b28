#pragma once
// The outgoing message record and its frame: start byte, command code, total length, data and a
// big-endian checksum over everything before it. Multi-byte numbers inside the data are
// big-endian as well.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace quorvel {

constexpr uint8_t StartByte = 0xA3;
constexpr int MessageDataSize = 134; // indexes 0..133; index 0 is never used
constexpr int MaxCommandData = 127;

// Command codes (frame position 2).
namespace CommandCode {
constexpr uint8_t Adjust = 0x30;
constexpr uint8_t RunSegment = 0x31;
constexpr uint8_t UpdateSoundChip = 0x32;
constexpr uint8_t Control = 0x33;
constexpr uint8_t EraseFlashPage = 0x34;
constexpr uint8_t ProgramSessionFlash = 0x35;
constexpr uint8_t ProgramCodeFlash = 0x36;
constexpr uint8_t AudioStrobe = 0x37;
constexpr uint8_t ReadMemory = 0x38;
constexpr uint8_t DasHeader = 0x43;
constexpr uint8_t ReadSessionData = 0x45;
} // namespace CommandCode

// Control sub-codes of CommandCode::Control (frame position 4).
namespace ControlSubCode {
constexpr uint8_t StopSession = 0x14;
constexpr uint8_t PausePlay = 0x18;
constexpr uint8_t GetSessionData = 0x19;
constexpr uint8_t RequestOkToSend = 0x1A;
constexpr uint8_t AckShutdown = 0x1B;
constexpr uint8_t ChangeMode = 0x1C;
constexpr uint8_t DoYouHearMe = 0x20;
constexpr uint8_t RequestVersion = 0x24;
constexpr uint8_t RequestHeader1 = 0x29;
constexpr uint8_t RequestHeader4 = 0x2C;
constexpr uint8_t ContinueSessionData = 0x2D;
} // namespace ControlSubCode

constexpr int SettingsBlockAddress = 0x2A00;
constexpr int SettingsBlockSize = 64;

struct MessageRecord {
    std::array<uint8_t, MessageDataSize> data{};

    int length() const { return data[3]; }
    uint8_t code() const { return data[2]; }
    uint8_t subCode() const { return data[4]; }
    bool isControl(uint8_t sub) const { return code() == CommandCode::Control && subCode() == sub; }
    // Bytes 1..N as they go on the wire (nothing when the length byte is out of range).
    QByteArray bytes() const;
};

// Sum of bytes 1..N-2 of a frame of total length N.
int32_t frameChecksum(const MessageRecord& m);

// Fills the record with one frame. Returns false, leaving the record alone, when the data do not
// fit (more than 127 bytes).
bool buildFrame(MessageRecord& m, uint8_t code, const QByteArray& data);

MessageRecord controlMessage(uint8_t subCode);
MessageRecord controlMessage(uint8_t subCode, uint8_t argument);
// A message whose data are a big-endian 16-bit address (erase, memory and session-data reads).
MessageRecord addressMessage(uint8_t code, int address);
// A message whose data are a big-endian 16-bit address followed by data bytes; nothing when the
// data do not fit into one frame (more than 125 bytes), rather than a message cut short.
std::optional<MessageRecord> addressDataMessage(uint8_t code, int address, const QByteArray& data);

} // namespace quorvel
