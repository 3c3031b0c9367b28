#pragma once
// One segment of a session and its stored forms: 113 bytes (current) and 109 bytes (the older
// form without the loop fields). Both are little-endian and encoded field by field.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace quorvel {

constexpr int MaxSegments = 250;
constexpr int RecordSize = 113;
constexpr int OldRecordSize = 109;
constexpr int SoundSides = 2; // left, right

// LED slots: 0..3 start values of red, green, blue, white; 4..7 their end values.
// Sound slots: 0 left start, 1 right start, 2 left end, 3 right end.
namespace SegmentFlag {
constexpr uint16_t TimeRangeMask = 0x0003;
constexpr uint16_t LeftModOn = 0x0004;
constexpr uint16_t LeftModPhase180 = 0x0008;
constexpr uint16_t LeftModFollowMask = 0x0030;
constexpr uint16_t RightModOn = 0x0040;
constexpr uint16_t RightModPhase180 = 0x0080;
constexpr uint16_t RightModFollowMask = 0x0300;
constexpr uint16_t LoopStart = 0x0400;
} // namespace SegmentFlag

struct SegmentRecord {
    int16_t segmentNumber = 0;
    QString segmentTime; // 7 characters, m:ss.t padded with blanks
    std::array<float, 8> frequency{};
    std::array<uint8_t, 8> phase{};
    std::array<uint8_t, 8> amplitude{};
    std::array<uint8_t, 8> dcOffset{};
    std::array<uint8_t, 8> dutyCycle{};
    std::array<uint8_t, 4> waveform{};
    std::array<int16_t, 4> channelActive{};
    std::array<float, 4> pitch{};
    std::array<uint8_t, 4> volume{};
    int16_t soundActive = 0;
    uint16_t flags = 0;
    uint8_t loopRepeat = 0;
    uint8_t loopLength = 0;

    int timeRangeCode() const { return flags & SegmentFlag::TimeRangeMask; }
    bool loopStarts() const { return flags & SegmentFlag::LoopStart; }

    bool operator==(const SegmentRecord&) const = default;
};

// The stored forms. decode() takes exactly RecordSize (or OldRecordSize) bytes.
QByteArray encodeRecord(const SegmentRecord& r);
SegmentRecord decodeRecord(const QByteArray& bytes);
QByteArray encodeOldRecord(const SegmentRecord& r);
SegmentRecord decodeOldRecord(const QByteArray& bytes);

// The segment a new session starts with (segment 1, ten seconds, all channels 1 Hz square).
SegmentRecord defaultSegment(QChar decimalSeparator, bool whiteEnabled);

// The fields the changed test compares: everything but the loop fields and the loop-start bit.
bool sameForChangedTest(const SegmentRecord& a, const SegmentRecord& b);

} // namespace quorvel
