#include "compiler/CompileSegment.h"

#include "CompilerTestSupport.h"
#include "compiler/FrequencyCode.h"

#include <gtest/gtest.h>

using namespace quorvel;
using test::plainSegment;

namespace {

CompileSettings fourChannels() {
    return CompileSettings{};
}
// Only the channel count differs from the default settings.
CompileSettings threeChannels() {
    CompileSettings s;
    s.channels = 3;
    return s;
}

// Compiles `records` in order as one run (the first one first) and returns the buffer after
// the last one.
CompiledSegment compileRun(const std::vector<SegmentRecord>& records, const CompileSettings& s,
                           CompileBuffer& buffer) {
    // Segment numbers count from 1; only the first call gets no previous record, and only the last
    // is marked last.
    for (size_t i = 0; i < records.size(); ++i)
        compileSegmentRecord(buffer,
                             {records[i], i ? &records[i - 1] : nullptr, int(i) + 1, i == 0,
                              i + 1 == records.size()},
                             s);
    return buffer.segment;
}

CompiledSegment compileRun(const std::vector<SegmentRecord>& records, const CompileSettings& s) {
    CompileBuffer buffer;
    return compileRun(records, s, buffer);
}

} // namespace

TEST(CompileSegment, FirstSegmentSendsEverything) {
    const CompiledSegment four = compileRun({plainSegment(1)}, fourChannels());
    EXPECT_EQ(0xFF, four.masterControl);
    EXPECT_EQ(0xFF, four.frequencySoundChanges);
    EXPECT_EQ(0xFF, four.amplitudeOffsetChanges);
    EXPECT_EQ(0xFF, four.dutyPhaseChanges);
    // Two waveform bits per channel, as the waveform test shows: 0x55 = 1 + 1×4 + 1×16 + 1×64, so
    // code 1 on each of the four channels.
    EXPECT_EQ(0x55, four.waveforms);
    // The default 10 s is 100 tenths, held in the low byte. In these tests 0x20 in the high byte
    // is set on every segment that carries anything.
    EXPECT_EQ(0x20, four.timeHigh);
    EXPECT_EQ(100, four.timeLow);
    EXPECT_EQ((std::array<uint8_t, 4>{0x81, 0x81, 0x01, 0x01}),
              four.controlBytes); // the only one is last
    EXPECT_EQ(0x6864, four.frequencyCodes[3]);
    EXPECT_EQ(127, four.parameterBytes[Slot::DutyCycle]); // the working form keeps duty cycles

    // Inactive channels are compiled too; without white there is no fourth control byte.
    SegmentRecord r = plainSegment(1, false);
    r.channelActive[1] = 0;
    // compileRun returns only the buffer after the last record, so the first segment is compiled
    // again on its own below to inspect it.
    const CompiledSegment three = compileRun({r, plainSegment(2, false)}, threeChannels());
    CompileBuffer b;
    compileSegmentRecord(b, {r, nullptr, 1, true, false}, threeChannels());
    // With three channels the white bits stay clear: bit 7 of the master byte, and bits 3 and 7 of
    // the amplitude and offset mask.
    EXPECT_EQ(0x7F, b.segment.masterControl);
    EXPECT_EQ(0x77, b.segment.amplitudeOffsetChanges);
    EXPECT_EQ(0x80, b.segment.controlBytes[1]);
    EXPECT_EQ(0x20, three.masterControl & 0x20); // green switched on in segment 2
}

TEST(CompileSegment, IdenticalSegmentCarriesNothingUnlessLast) {
    CompileBuffer buffer;
    const SegmentRecord a = plainSegment(1);
    const SegmentRecord b = plainSegment(2);
    compileSegmentRecord(buffer, {a, nullptr, 1, true, false}, fourChannels());
    compileSegmentRecord(buffer, {b, &a, 2, false, false}, fourChannels());
    // Nothing differs from segment 1, so there is no change bit, no time and no end bit.
    EXPECT_EQ(0, buffer.segment.masterControl);
    EXPECT_EQ(0x00, buffer.segment.timeHigh);
    EXPECT_EQ(0, buffer.segment.controlBytes[0] & SessionEndBit);
    // Compiling the same record again as last sends the time and the end bit even though no value
    // changed.
    compileSegmentRecord(buffer, {b, &a, 2, false, true}, fourChannels());
    EXPECT_EQ(0x10, buffer.segment.masterControl);
    EXPECT_EQ(0x20, buffer.segment.timeHigh);
    EXPECT_EQ(0x81, buffer.segment.controlBytes[0]);
}

TEST(CompileSegment, ChangeTestOfStartAndEndValues) {
    // A value counts as unchanged only when the segment starts where the previous one ended and
    // holds that value to its end. Indexes 2 and 6 are channel 2's start and end amplitude.
    struct Case {
        uint8_t prevStart, prevEnd, start, end;
        bool changed;
    } cases[] = {
        {100, 100, 100, 100, false}, // holds the value the previous one ended on
        {100, 200, 200, 200, false},
        {100, 200, 200, 50, true},  // starts where the previous ended, ramps on
        {100, 100, 100, 150, true}, // a ramp is sent in every segment that holds it
        {100, 100, 120, 120, true}, // jumps
    };
    for (const auto& c : cases) {
        SegmentRecord a = plainSegment(1), b = plainSegment(2);
        a.amplitude[2] = c.prevStart;
        a.amplitude[6] = c.prevEnd;
        b.amplitude[2] = c.start;
        b.amplitude[6] = c.end;
        CompileBuffer buffer;
        compileRun({a}, fourChannels(), buffer);
        compileSegmentRecord(buffer, {b, &a, 2, false, false}, fourChannels());
        const CompiledSegment& s = buffer.segment;
        EXPECT_EQ(c.changed ? 0x40 : 0, s.amplitudeOffsetChanges)
            << int(c.start) << "->" << int(c.end);
        EXPECT_EQ(c.changed ? 0x02 : 0, s.masterControl);
        EXPECT_EQ(c.changed ? 0x20 : 0, s.timeHigh);
        if (c.changed) {
            // The end value of channel 2 sits four slots after its start.
            EXPECT_EQ(c.end, s.parameterBytes[Slot::Amplitude + 4 + 2]);
        }
    }
}

TEST(CompileSegment, WhiteChannelDisabledIsNeverCompiled) {
    SegmentRecord a = plainSegment(1, false), b = plainSegment(2, false);
    b.channelActive[3] = -1; // even a white switch in the record is ignored
    b.frequency[3] = 9.0f;
    b.amplitude[3] = 1;
    b.dcOffset[3] = 1;
    b.dutyCycle[3] = 1;
    b.phase[3] = 1;
    CompileBuffer buffer;
    // With three channels the fourth control byte is never written, so this leftover survives both
    // segments.
    buffer.segment.controlBytes[3] = 0x5A; // left by an earlier compile
    for (const auto& [cur, prev] : {std::pair{&a, (SegmentRecord*)nullptr}, std::pair{&b, &a}}) {
        compileSegmentRecord(buffer, {*cur, prev, cur->segmentNumber, prev == nullptr, false},
                             threeChannels());
        EXPECT_EQ(0, buffer.segment.masterControl & 0x80);
        EXPECT_EQ(0, buffer.segment.frequencySoundChanges & 0x80);
        EXPECT_EQ(0, buffer.segment.amplitudeOffsetChanges & 0x88);
        EXPECT_EQ(0, buffer.segment.dutyPhaseChanges & 0x88);
        EXPECT_EQ(0x5A, buffer.segment.controlBytes[3]);
    }
}

TEST(CompileSegment, WaveformChangeWritesAllFourCodes) {
    SegmentRecord a = plainSegment(1), b = plainSegment(2), c = plainSegment(3);
    b.waveform = {0, 3, 1, 2};
    c.waveform = b.waveform;
    CompileBuffer buffer;
    compileRun({a, b}, fourChannels(), buffer);
    EXPECT_EQ(0x08, buffer.segment.masterControl & 0x08);
    // The codes {0, 3, 1, 2} pack two bits each, first channel lowest: 0 + 12 + 16 + 128 = 156.
    EXPECT_EQ(0 + 3 * 4 + 1 * 16 + 2 * 64, buffer.segment.waveforms);
    compileSegmentRecord(buffer, {c, &b, 3, false, false}, fourChannels());
    // An unchanged waveform set leaves both the field and the master byte at zero.
    EXPECT_EQ(0, buffer.segment.waveforms);
    EXPECT_EQ(0, buffer.segment.masterControl);
}

TEST(CompileSegment, TenMinutesFillThirteenTimeBits) {
    const CompiledSegment s =
        compileRun({test::withTime(plainSegment(1), "10:00.0")}, fourChannels());
    // Ten minutes are 6000 tenths, 0x1770. The low byte 0x70 goes to timeLow, and the upper 0x17
    // joins the 0x20 bit in timeHigh as 0x37. Thirteen bits reach 8191 tenths.
    EXPECT_EQ(0x37, s.timeHigh);
    EXPECT_EQ(0x70, s.timeLow);
}

TEST(CompileSegment, ModulationBitsGoToTheirControlBits) {
    struct Case {
        uint16_t flags;
        uint8_t cb1, cb2;
    } cases[] = {
        {SegmentFlag::LeftModOn, 0x10, 0x00},
        {SegmentFlag::LeftModPhase180, 0x08, 0x00},
        {SegmentFlag::RightModOn, 0x40, 0x00},
        {SegmentFlag::RightModPhase180, 0x20, 0x00},
        {0x0030, 0x00, 0x18},
        {0x0300, 0x00, 0x60},
        {0x0020 | 0x0100 | 0x0403, 0x00, 0x30},
    };
    for (const auto& c : cases) {
        uint8_t cb1 = 0x81, cb2 = 0x01; // other bits are kept
        setModulationBits(c.flags, cb1, cb2);
        EXPECT_EQ(0x81 | c.cb1, cb1) << c.flags;
        EXPECT_EQ(0x01 | c.cb2, cb2) << c.flags;
    }
    // With no flags both bytes keep only 0x87, so the function clears bits 0x78 in each before
    // setting the bits the flags call for.
    uint8_t cb1 = 0xFF, cb2 = 0xFF;
    setModulationBits(0, cb1, cb2);
    EXPECT_EQ(0x87, cb1);
    EXPECT_EQ(0x87, cb2);
}

TEST(CompileSegment, ModulationSurvivesAChannelSwitch) {
    SegmentRecord a = plainSegment(1);
    a.flags |= SegmentFlag::LeftModOn | SegmentFlag::RightModOn | 0x0010 | 0x0200; // green, blue
    SegmentRecord b = a;
    b.segmentNumber = 2;
    b.channelActive[1] = 0;
    b.channelActive[2] = 0;
    const CompiledSegment s = compileRun({a, b}, fourChannels());
    // Switching channels 1 and 2 off sets their bits, 0x20 and 0x40, in the master byte.
    EXPECT_EQ(0x60, s.masterControl & 0x60);
    EXPECT_EQ(0x80 | 0x40 | 0x10, s.controlBytes[1]); // sound on, both modulations on, green off
    EXPECT_EQ(0x40 | 0x08, s.controlBytes[2]);        // right follows blue, left green, blue off
}

TEST(CompileSegment, ASwitchedChannelGetsItsOwnValuesInTheBuffer) {
    // The buffer holds values another segment left; red switched back on must not send those.
    SegmentRecord a = plainSegment(1), off = plainSegment(2), on = plainSegment(3);
    off.channelActive[0] = 0;
    off.frequency[0] = off.frequency[4] = 5.0f;
    on.frequency[0] = on.frequency[4] = 5.0f;
    on.amplitude[0] = on.amplitude[4] = 255;
    CompileBuffer buffer;
    compileRun({a, off}, fourChannels(), buffer);
    // The stale codes and amplitude planted in the buffer must be replaced from the record when
    // red comes back on.
    buffer.segment.frequencyCodes[0] = buffer.segment.frequencyCodes[4] = 0x1111;
    buffer.segment.parameterBytes[Slot::Amplitude] = 7;
    compileSegmentRecord(buffer, {on, &off, 3, false, false}, fourChannels());
    const int code = frequencyCode(5.0f, ScaleFactors{}.frequencyScale, FrequencyKind::Led);
    EXPECT_EQ(code, buffer.segment.frequencyCodes[0]);
    EXPECT_EQ(code, buffer.segment.frequencyCodes[4]);
    EXPECT_EQ(255, buffer.segment.parameterBytes[Slot::Amplitude]);
    // Segment 2 already had 5 Hz, so this change bit stays clear even though the code was written
    // again.
    EXPECT_EQ(0, buffer.segment.frequencySoundChanges &
                     0x10); // unchanged values keep their bits clear
}

TEST(CompileSegment, StoredFormIsLittleEndianAtFixedOffsets) {
    CompiledSegment s;
    s.segmentNumber = 0x0102;
    s.timeHigh = 3;
    s.controlBytes = {5, 6, 7, 8};
    s.dutyPhaseChanges = 12;
    s.frequencyCodes[0] = 0x3A7D;
    s.pitchCodes[3] = 0x1E6B;
    s.parameterBytes[35] = 0xEE;
    const QByteArray b = encodeCompiled(s);
    // Layout traced from the checks: segment number in bytes 0 and 1, low byte first; timeHigh at
    // 2; control bytes at 5 to 8; dutyPhaseChanges at 12; 16-bit frequency codes from 13;
    // pitchCodes[3] at 57; and parameterBytes[35] on the last byte, 96.
    ASSERT_EQ(97, b.size());
    EXPECT_EQ(test::hex("02 01 03"), b.left(3));
    EXPECT_EQ(test::hex("05 06 07 08"), b.mid(5, 4));
    EXPECT_EQ(char(12), b[12]);
    EXPECT_EQ(test::hex("7D 3A 00 00"), b.mid(13, 4));
    EXPECT_EQ(test::hex("6B 1E 00 00"), b.mid(57, 4));
    EXPECT_EQ(char(0xEE), b[96]);
    // Decoding the encoded bytes gives back an equal segment.
    EXPECT_EQ(s, decodeCompiled(b));
}
