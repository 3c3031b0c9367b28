#pragma once
// The two frame shapes on the unit's serial line, as the unit builds and reads them, and the
// response codes of its status report. Shared by the simulated unit and by tests that talk to it
// frame by frame.
//
// PC -> unit:  A3, code, N (total length incl. checksum), data..., sum high, sum low
// unit -> PC:  A3, code, L (bytes before the checksum),    data..., sum high, sum low
// Both checksums are the plain sum of every byte before them.

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <vector>

namespace quorvel::unitwire {

constexpr std::uint8_t StartByte = 0xA3;
constexpr int BitsPerByte = 10; // start bit, 8 data bits, stop bit

// Command codes the unit understands.
enum Command : std::uint8_t {
    Adjust = 0x30,
    RunSegment = 0x31,
    UpdateSoundChip = 0x32,
    Control = 0x33,
    EraseFlashPage = 0x34,
    ProgramSessionFlash = 0x35,
    ProgramCodeFlash = 0x36,
    AudioStrobe = 0x37,
    ReadMemory = 0x38,
    DasHeader = 0x43,
    SessionData = 0x45,
};

// Sub-codes of the control command (its first data byte).
enum ControlCode : std::uint8_t {
    StopSession = 0x14,
    PausePlay = 0x18,
    GetSessionData = 0x19,
    RequestOkToSend = 0x1A,
    AckShutdown = 0x1B,
    ChangeMode = 0x1C,
    DoYouHearMe = 0x20,
    ReadCodecRegister = 0x22,
    RequestVersion = 0x24,
    RequestHeaderBlock1 = 0x29,
    RequestHeaderBlock4 = 0x2C,
    ContinueSessionData = 0x2D,
};

// Codes of the unit's own messages.
enum Report : std::uint8_t {
    ChannelReport = 0x31,
    MemoryContents = 0x38,
    Status = 0x40,
    CodecRegister = 0x42,
    SessionDataBlock = 0x45,
};

// Response codes of the status report (its first data byte).
enum StatusCode : std::uint8_t {
    OkToSend = 0x1A,
    HereIAm = 0x21,
    VersionData = 0x24,
    DasStructuralError = 0x25,
    DasMessageOk = 0x28,
    HeaderData = 0x29,
    AllSessionDataSent = 0x2E,
    TimingReport = 0x30,
    MessageRejected = 0xA0,
    MessageOkay = 0xA1,
    WaitBeforeSending = 0xA5,
    CannotProcess = 0xA6,
    ShuttingDown = 0xA7,
    WrongMode = 0xA8,
    AreaNotErased = 0xAA,
    AddressRejected = 0xAC,
};

QByteArray commandFrame(std::uint8_t code, QByteArrayView data = {});
QByteArray reportFrame(std::uint8_t code, QByteArrayView data = {});
QByteArray statusFrame(std::uint8_t response, QByteArrayView extra = {});

// Code-flash frames travel scrambled: each byte from the address on is added to the plain byte
// two places further (the last two partners being the checksum, which stays plain). The checksum
// is that of the plain frame.
QByteArray scrambledCodeFrame(int address, QByteArrayView bytes);
QByteArray unscrambledCodeFrame(QByteArrayView frame);
// A command frame's checksum matches its bytes (unscramble code frames first).
bool commandChecksumOk(QByteArrayView frame);

// One message of the unit as found in a byte stream.
struct ReportMessage {
    std::uint8_t code = 0;
    QByteArray data; // the bytes between the length byte and the checksum
    bool checksumOk = false;
    // For status reports: the response code, else -1.
    int status() const { return code == Status && !data.isEmpty() ? std::uint8_t(data[0]) : -1; }
};

// Splits a stream of the unit's bytes into its messages, skipping bytes that cannot start one.
// A message cut off at the end of the stream is left out.
std::vector<ReportMessage> splitReports(QByteArrayView bytes);

// What a byte becomes when it is sent at one baud rate and sampled at another: never a start
// byte, so neither side can take noise for a frame.
QByteArray garbled(QByteArrayView bytes);

double byteTime(int baud);

} // namespace quorvel::unitwire
