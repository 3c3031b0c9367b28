// What the unit does with each command it has accepted, and the reports it answers with.

#include "sim/SimulatedUnit.h"
#include "sim/UnitWire.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

using namespace unitwire;

namespace {

// Reads, archive streams and header requests all move memory in blocks of this many bytes.
constexpr int BlockSize = 64;
constexpr int OsDataEnd = 0x2BC2;
constexpr int SettingsPageEnd = UnitFlash::SettingsBlockAddress + UnitFlash::PageSize;
// Session programming may reach up to the end of the session table page: 0xEC00 + 512 = 0xEE00.
constexpr int SessionPagesEnd = UnitFlash::SessionTableAddress + UnitFlash::PageSize;

enum Mode { SessionMode = 0, PcMode = 1, Dl1Mode = 2, Dl2Mode = 3, DasMode = 4, AsMode = 5 };

// Big-endian address from the first two data bytes; for example, 0x2A followed by 0x40 gives
// 0x2A40.
int address(const QByteArray& data) {
    return std::uint8_t(data[0]) * 256 + std::uint8_t(data[1]);
}

QByteArray addressed(int at, const QByteArray& bytes) {
    QByteArray data;
    data.append(char(at >> 8));
    data.append(char(at & 0xFF));
    data.append(bytes);
    return data;
}

// Session programming may only touch the settings page and the session pages, so a wrong address
// in an upload can never overwrite the operating code.
bool sessionArea(int at, int count) {
    // The whole range must lie inside one of the two areas. For example, 0x2BF0 with 32 bytes ends
    // at 0x2C10, past the settings page, and is refused.
    const int end = at + count;
    return (at >= UnitFlash::SettingsBlockAddress && end <= SettingsPageEnd) ||
           (at >= UnitFlash::SessionDataStart && end <= SessionPagesEnd);
}

} // namespace

// Light adjustments and run segments need PC or DAS mode, and code programming needs mode 2. Every
// other code, mode changes included, is accepted in any mode.
bool SimulatedUnit::modeAllows(std::uint8_t code) const {
    switch (code) {
    case Adjust:
    case RunSegment:
        return mode_ == PcMode || mode_ == DasMode;
    case ProgramCodeFlash:
        return mode_ == Dl1Mode;
    default:
        return true;
    }
}

void SimulatedUnit::carryOut(const QByteArray& frame, double at) {
    const std::uint8_t code = std::uint8_t(frame[1]);
    // The data is what lies between the three header bytes and the last two; an 8-byte frame gives
    // indices 3 to 5.
    const QByteArray data = frame.mid(3, frame.size() - 5);
    if (!modeAllows(code)) {
        replyStatus(WrongMode, at);
        return;
    }
    const bool hasAddress = data.size() >= 2;
    switch (code) {
    case Adjust:
        // Each case breaks out when its data is too short, which ends in the "rejected" reply
        // after the switch.
        if (data.size() < 3) break;
        adjust(frame, at);
        return;
    case RunSegment:
        if (data.size() < 2) break;
        // With a wait fault the unit is busy for waitTenths tenths after each segment (5 gives
        // half a second), so the next "OK to send?" is told to wait.
        if (faults_.waitTenths > 0) busyUntil_ = at + faults_.waitTenths / 10.0;
        playEntry(data);
        replyStatus(MessageOkay, at);
        return;
    case UpdateSoundChip:
        if (data.size() < 2) break;
        codec_.write(std::uint8_t(data[0]), std::uint8_t(data[1]));
        replyStatus(MessageOkay, at);
        return;
    case Control:
        if (data.isEmpty()) break;
        carryOutControl(frame, at);
        return;
    case EraseFlashPage:
        if (!hasAddress) break;
        eraseFlash(address(data), at);
        return;
    case ProgramSessionFlash:
    case ProgramCodeFlash:
        if (data.size() < 3) break;
        programFlash(frame, code == ProgramCodeFlash, at);
        return;
    case AudioStrobe:
        replyStatus(MessageOkay, at);
        return;
    case ReadMemory:
        if (!hasAddress) break;
        readMemory(address(data), at);
        return;
    case DasHeader:
        replyStatus(data.isEmpty() ? DasStructuralError : DasMessageOk, at);
        return;
    case SessionData:
        if (!hasAddress) break;
        sessionData(address(data), at);
        return;
    default:
        // Codes the unit does not handle are answered "cannot process" rather than rejected.
        replyStatus(CannotProcess, at);
        return;
    }
    replyStatus(MessageRejected, at); // too short for its command
}

void SimulatedUnit::carryOutControl(const QByteArray& frame, double at) {
    const std::uint8_t subCode = std::uint8_t(frame[3]);
    // An argument exists only when the frame has at least seven bytes, meaning two data bytes: the
    // sub-code and the argument. Otherwise it is -1.
    const int argument = frame.size() > 6 ? std::uint8_t(frame[4]) : -1;
    switch (subCode) {
    case StopSession:
        activeChannels_ = 0;
        streamEnd_ = 0;
        replyStatus(MessageOkay, at);
        return;
    case PausePlay:
        channelReport(at);
        return;
    case GetSessionData:
        timingReport(at);
        return;
    case RequestOkToSend: {
        // The first request after setFaults() opens the busy window itself, so a wait fault shows
        // even before any segment has played.
        if (waitPending_) {
            busyUntil_ = at + faults_.waitTenths / 10.0;
            waitPending_ = false;
        }
        if (at < busyUntil_) {
            // The remaining time is rounded up to whole tenths, with a small tolerance so that
            // rounding error does not bump an exact multiple: 0.25 s left gives 3, and 0.3 s gives
            // 3.
            const int tenths = int(std::ceil((busyUntil_ - at) * 10.0 - 1e-9));
            const char wait[] = {char(tenths >> 8), char(tenths & 0xFF)};
            reply(statusFrame(WaitBeforeSending, QByteArrayView(wait, 2)), at);
        } else {
            replyStatus(OkToSend, at);
        }
        return;
    }
    case AckShutdown:
        return; // nothing to acknowledge unless the unit is going down
    case ChangeMode:
        // A missing argument is -1 and so is rejected as well; only modes 0 to 5 are accepted.
        if (argument < SessionMode || argument > AsMode) {
            replyStatus(MessageRejected, at);
            return;
        }
        mode_ = argument;
        replyStatus(MessageOkay, at);
        return;
    case DoYouHearMe:
        replyStatus(HereIAm, at);
        return;
    case ReadCodecRegister: {
        if (argument < 0) break;
        const char reading[] = {char(argument), char(codec_.readBack(argument))};
        reply(reportFrame(CodecRegister, QByteArrayView(reading, 2)), at);
        return;
    }
    case RequestVersion: {
        // Seven bytes: operating code version and revision, core version and revision, then the
        // 24-bit serial number, high byte first.
        const std::uint32_t serial = config_.serialNumber;
        const char version[] = {char(config_.osVersion),
                                char(config_.osRevision),
                                char(config_.coreVersion),
                                char(config_.coreRevision),
                                char(serial >> 16),
                                char(serial >> 8),
                                char(serial)};
        reply(statusFrame(VersionData, QByteArrayView(version, sizeof version)), at);
        return;
    }
    case ContinueSessionData:
        continueSessionData(at);
        return;
    default:
        if (subCode >= RequestHeaderBlock1 && subCode <= RequestHeaderBlock4) {
            headerBlock(subCode - RequestHeaderBlock1, at);
            return;
        }
        break;
    }
    replyStatus(CannotProcess, at);
}

void SimulatedUnit::readMemory(int start, double at) {
    reply(reportFrame(MemoryContents, addressed(start, flash_.read(start, BlockSize))), at);
}

void SimulatedUnit::eraseFlash(int start, double at) {
    // Rounds down to the page start (0x2A10 gives 0x2A00); pages below flash or inside the loader
    // are refused outright.
    const int page = start - start % UnitFlash::PageSize;
    if (!UnitFlash::isCodeArea(page, UnitFlash::PageSize)) {
        replyStatus(AddressRejected, at); // working memory, or the loader's own pages
        return;
    }
    // A page of the operating code goes only while the unit takes a code update, so a stray
    // erase in any other mode cannot wipe the code it runs.
    if (!sessionArea(page, UnitFlash::PageSize) && mode_ != Dl1Mode) {
        replyStatus(WrongMode, at);
        return;
    }
    const auto result = flash_.erasePage(start);
    replyStatus(result == UnitFlash::Result::Ok ? MessageOkay : AddressRejected, at);
}

void SimulatedUnit::programFlash(const QByteArray& frame, bool code, double at) {
    // The address is the first two data bytes; the bytes to program are everything after them, up
    // to the last two bytes of the frame.
    const int start = std::uint8_t(frame[3]) * 256 + std::uint8_t(frame[4]);
    const QByteArray bytes = frame.mid(5, frame.size() - 7);
    // Code frames may reach any flash below the loader, while session frames may reach only the
    // settings and session pages.
    const bool allowed = code ? UnitFlash::isCodeArea(start, int(bytes.size()))
                              : sessionArea(start, int(bytes.size()));
    if (!allowed) {
        replyStatus(AddressRejected, at);
        return;
    }
    // The programming fault is consulted only after the address check passes, so refused frames do
    // not count toward its frame number.
    if (!code && answerProgrammingAsTold(at)) return;
    switch (flash_.program(start, bytes)) {
    case UnitFlash::Result::Ok:
        flipFaultyByte(start, int(bytes.size()));
        replyStatus(MessageOkay, at);
        break;
    case UnitFlash::Result::NotErased:
        replyStatus(AreaNotErased, at);
        break;
    case UnitFlash::Result::AddressRejected:
        replyStatus(AddressRejected, at);
        break;
    }
}

bool SimulatedUnit::answerProgrammingAsTold(double at) {
    const auto& answer = faults_.answerProgrammingWith;
    // The counter advances only while an answer is configured, and a configured "message okay"
    // lets the frame be carried out normally.
    if (!answer || ++programmingFrames_ != answer->frame || answer->status == MessageOkay)
        return false;
    if (answer->status == WaitBeforeSending) {
        const char wait[] = {char(answer->waitTenths >> 8), char(answer->waitTenths & 0xFF)};
        reply(statusFrame(WaitBeforeSending, QByteArrayView(wait, 2)), at);
    } else {
        replyStatus(answer->status, at);
    }
    return true;
}

void SimulatedUnit::flipFaultyByte(int start, int count) {
    const auto& at = faults_.flipProgrammedByteAt;
    if (!at || *at < start || *at >= start + count) return;
    // Goes through poke(), because programming alone cannot set a bit; for example, 0xFE at that
    // address becomes 0xFF.
    const char flipped = char(flash_.at(*at) ^ 0x01);
    flash_.poke(*at, QByteArrayView(&flipped, 1));
}

void SimulatedUnit::sessionData(int start, double at) {
    if (start >= UnitFlash::SettingsBlockAddress && start < OsDataEnd) {
        // One block of the operating-code data that starts with the settings block.
        reply(reportFrame(SessionDataBlock, addressed(start, flash_.read(start, BlockSize))), at);
        return;
    }
    // Otherwise the address is where the stored sessions end: stream them from the start of the
    // data area, one block per "continue".
    streamNext_ = UnitFlash::SessionDataStart;
    // The end is clamped to the session table, so the table page is never streamed. For example,
    // 0x7000 streams 16 blocks from 0x6C00, and any address at or below 0x6C00 streams none.
    streamEnd_ = std::min(start, int(UnitFlash::SessionTableAddress));
    streamBlock_ = 0;
    continueSessionData(at);
}

void SimulatedUnit::continueSessionData(double at) {
    if (streamEnd_ == 0 || streamNext_ >= streamEnd_) {
        streamEnd_ = 0;
        replyStatus(AllSessionDataSent, at);
        return;
    }
    // streamBlock_ also counts the skipped block, so K is the block's position in address order,
    // counting from 0.
    if (faults_.skipStreamBlock && streamBlock_++ == *faults_.skipStreamBlock) {
        streamNext_ += BlockSize;
        if (streamNext_ >= streamEnd_) {
            streamEnd_ = 0;
            replyStatus(AllSessionDataSent, at);
            return;
        }
    }
    reply(
        reportFrame(SessionDataBlock, addressed(streamNext_, flash_.read(streamNext_, BlockSize))),
        at);
    streamNext_ += BlockSize;
}

void SimulatedUnit::headerBlock(int block, double at) {
    const std::vector<int> table = flash_.sessionTable();
    // A header can be located only when the table holds a start and the following free address.
    if (table.size() < 2) {
        replyStatus(HeaderData, at); // no session stored, so no header to send
        return;
    }
    // Header block K lies K*64 bytes into the first stored session, and the report carries the
    // request's own sub-code.
    const int start = table.front() + block * BlockSize;
    reply(reportFrame(std::uint8_t(RequestHeaderBlock1 + block),
                      addressed(start, flash_.read(start, BlockSize))),
          at);
}

void SimulatedUnit::timingReport(double at) {
    // The unit's system timer runs at 26040 ticks a second and wraps at 32 bits.
    const std::uint32_t ticks = std::uint32_t(std::fmod(std::max(0.0, at) * 26040.0, 4294967296.0));
    const char report[] = {0x00, // red channel, no packets skipped
                           char(ticks >> 24),
                           char(ticks >> 16),
                           char(ticks >> 8),
                           char(ticks),
                           0x00,
                           char(75),
                           0x00, // about 10 Hz
                           char(0x80),
                           0x00, // half duty cycle
                           0x01,
                           char(0x7D)}; // full brightness
    reply(statusFrame(TimingReport, QByteArrayView(report, sizeof report)), at);
}

void SimulatedUnit::channelReport(double at) {
    QByteArray data;
    data.append(char(activeChannels_));
    data.append(char(waveforms_));
    // Each active channel adds its six bytes in channel order, so a mask of 0b0101 gives 2 + 12 =
    // 14 data bytes.
    for (int channel = 0; channel < 4; ++channel)
        if (activeChannels_ & (1 << channel))
            for (std::uint8_t byte : channels_[channel])
                data.append(char(byte));
    reply(reportFrame(ChannelReport, data), at);
}

void SimulatedUnit::adjust(const QByteArray& frame, double at) {
    const std::uint8_t target = std::uint8_t(frame[3]);
    const std::uint8_t high = std::uint8_t(frame[4]);
    const std::uint8_t low = std::uint8_t(frame[5]);
    // The high nibble picks the parameter and the low two bits pick the channel, so bits 2 and 3
    // of the target are ignored.
    const int parameter = target >> 4;
    const int channel = target & 3;
    if (parameter <= 5) { // light parameters; pitch and volume change nothing reported
        auto& bytes = channels_[channel];
        // Parameter 0 sets both frequency bytes; parameters 1 to 4 set amplitude, DC offset, duty
        // cycle and phase from the low byte only.
        switch (parameter) {
        case 0:
            bytes[0] = high;
            bytes[1] = low;
            break;
        case 5:
            waveforms_ =
                std::uint8_t((waveforms_ & ~(3 << (2 * channel))) | ((low & 3) << (2 * channel)));
            break;
        default:
            bytes[1 + parameter] = low;
            break;
        }
        activeChannels_ |= std::uint8_t(1 << channel);
    }
    replyStatus(MessageOkay, at);
}

} // namespace quorvel
