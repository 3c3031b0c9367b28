#include "CompilerTestSupport.h"
#include "compiler/Compiler.h"
#include "compiler/FrequencyCode.h"

#include <gtest/gtest.h>

using namespace quorvel;
using test::hex;
using test::plainSegment;

namespace {

const CompileSettings upload = uploadSettings(true, ScaleFactors{});

QByteArray streamOf(const std::vector<SegmentRecord>& records, const HeaderLines& header = {}) {
    CompileBuffer buffer;
    return sessionStream(records, header, buffer, upload).bytes;
}

// The packed entries after the header block, one per compiled record.
std::vector<QByteArray> entriesOf(const std::vector<SegmentRecord>& records) {
    CompileBuffer buffer;
    const UploadImage image = sessionStream(records, HeaderLines{}, buffer, upload);
    std::vector<QByteArray> entries;
    for (size_t i = 1; i < image.tracker.size(); ++i) {
        const qint64 from = image.tracker[i].position - 1;
        const qint64 to =
            i + 1 < image.tracker.size() ? image.tracker[i + 1].position - 1 : image.bytes.size();
        entries.push_back(image.bytes.mid(from, to - from));
    }
    return entries;
}

} // namespace

TEST(PackSession, OneSegmentWithAnEmptyHeader) {
    const QByteArray stream = streamOf({plainSegment(1)});
    EXPECT_EQ(hex("F0 07 94 95 96 97 98 99 9A"), stream.left(9));
    const QByteArray segment = stream.mid(9);
    ASSERT_EQ(71, segment.size());
    EXPECT_EQ(hex("20 64 FF 01 01 81 81"), segment.left(7)); // Control0 last: bit 7
}

TEST(PackSession, HeaderBlockCopiesTheHeaderFile) {
    UploadImage image;
    packSession(image, encodeHeader({"ID", "", "", "", "", "x"}));
    EXPECT_EQ(hex("F0 0A 94 49 44 95 96 97 98 99 78 9A"), image.bytes);
    EXPECT_EQ(12u, image.imageBytes);
    // Too long for its count byte: the file says 0 and the block is empty.
    UploadImage tooLong;
    packSession(tooLong, encodeHeader({QString(250, 'a')}));
    EXPECT_EQ(hex("F0 00"), tooLong.bytes);
    // "™" is written "TM": the count covers both letters, so the end marker is copied too.
    UploadImage mark;
    packSession(mark, encodeHeader({"Q™", "", "", "", "", ""}));
    EXPECT_EQ(hex("F0 0A 94 51 54 4D 95 96 97 98 99 9A"), mark.bytes);
    // The block copies the file, whatever it holds after the count; no header file at all is
    // the empty header.
    UploadImage copied;
    packSession(copied, hex("03 94 41 9A 95 96 97 98"));
    EXPECT_EQ(hex("F0 03 94 41 9A"), copied.bytes);
    UploadImage none;
    packSession(none, QByteArray());
    EXPECT_EQ(hex("F0 07 94 95 96 97 98 99 9A"), none.bytes);
    EXPECT_TRUE(none.warnings.isEmpty());
    // A count beyond the file keeps its length with zeros, and the image says so.
    UploadImage cut;
    packSession(cut, hex("0A 94 41 95 96 97 98 99 9A"), "walk.QVh");
    EXPECT_EQ(hex("F0 0A 94 41 95 96 97 98 99 9A 00 00"), cut.bytes);
    ASSERT_EQ(1, cut.warnings.size());
    EXPECT_TRUE(cut.warnings[0].startsWith("The header file walk.QVh "));
}

TEST(PackSession, IdenticalConstantSegmentIsTimeOnly) {
    const auto entries =
        entriesOf({plainSegment(1), test::withTime(plainSegment(2), " 0:20.0"), plainSegment(3)});
    ASSERT_EQ(3, entries.size());
    EXPECT_EQ(hex("00 C8"), entries[1]);
    EXPECT_EQ(hex("20 64 10 81"), entries[2]); // the last one still ends the session
}

TEST(PackSession, LoopMarkersStandBeforeTheirLoops) {
    const auto entries =
        entriesOf({test::withLoop(plainSegment(1), 4, 1), plainSegment(2),
                   test::withLoop(plainSegment(3), 2, 2), plainSegment(4), plainSegment(5)});
    ASSERT_EQ(7, entries.size());
    EXPECT_EQ(hex("D0 04 01"), entries[0]);
    EXPECT_EQ(71, entries[1].size());
    EXPECT_EQ(hex("D0 02 02"), entries[3]);
    EXPECT_EQ(71, entries[4].size()); // segment 3 packed as a first segment
    // The loop-start bit of segment 3 counts as a modulation change: Control2 and Control1 go
    // along.
    EXPECT_EQ(hex("20 64 60 01 81"), entries[5]);
    EXPECT_EQ(hex("20 64 10 81"), entries[6]);
}

TEST(PackSession, LoopPastTheLastSegmentEndsThere) {
    const auto entries = entriesOf({plainSegment(1), test::withLoop(plainSegment(2), 3, 30)});
    EXPECT_EQ(hex("D0 03 01"), entries[1]);
}

TEST(PackSession, ChannelSwitchedOffAndOnAgain) {
    SegmentRecord off = plainSegment(2), stillOff = plainSegment(3), on = plainSegment(4);
    off.channelActive[2] = 0;
    off.amplitude[2] = 40; // a change of an inactive channel is not sent
    stillOff.channelActive[2] = 0;
    stillOff.amplitude[2] = stillOff.amplitude[6] = 40;
    on.amplitude[2] = on.amplitude[6] = 40;
    const auto entries = entriesOf({plainSegment(1), off, stillOff, on, plainSegment(5)});
    ASSERT_EQ(5, entries.size());
    EXPECT_EQ(hex("20 64 40 00"), entries[1]);
    EXPECT_EQ(hex("00 64"), entries[2]);
    // Blue on again: its control byte and every parameter, changed or not.
    EXPECT_EQ(hex("20 64 47 01 40 44 44"
                  "68 64 68 64"
                  "28 28 7F 7F 80 80 00 00"),
              entries[3]);
}

TEST(PackSession, SoundSwitchedOffAndOnAgain) {
    SegmentRecord off = plainSegment(2), on = plainSegment(3);
    off.soundActive = 0;
    off.volume = {10, 10, 10, 10};
    on.volume = {10, 10, 10, 10};
    const auto entries = entriesOf({plainSegment(1), off, on, plainSegment(4)});
    EXPECT_EQ(hex("20 64 20 01"), entries[1]); // Control1 without the sound bit, no sound data
    // Sound on again: pitch and volume of both sides, although they did not change.
    EXPECT_EQ(hex("20 64 24 81 0F 2B 78 2B 78 0A 0A 2B 78 2B 78 0A 0A"), entries[2]);
}

TEST(PackSession, LongestEntryIsSeventyOneBytes) {
    // Everything changes: white switched on, modulation, waveforms, every value; the last one.
    SegmentRecord a = plainSegment(1), b = plainSegment(2);
    a.channelActive[3] = 0;
    b.flags |= SegmentFlag::RightModOn;
    b.waveform = {0, 0, 0, 0};
    b.frequency = {2, 2, 2, 2, 3, 3, 3, 3};
    b.pitch = {100, 100, 200, 200};
    b.volume = {1, 1, 2, 2};
    for (auto* v : {&b.amplitude, &b.dcOffset, &b.dutyCycle, &b.phase})
        *v = {1, 1, 1, 1, 2, 2, 2, 2};
    const auto entries = entriesOf({a, b});
    ASSERT_EQ(71, entries[1].size());
    EXPECT_EQ(hex("20 64 FF 01 01 C1 81 00 FF FF FF"), entries[1].left(11));
    EXPECT_EQ(hex("FE FD"), entries[1].right(16).left(2)); // white duty cycle 1..2 sent as 254..253
}

TEST(PackSession, UploadRepairsItsOwnCopyAndComplementsDutyCycles) {
    SegmentRecord r = plainSegment(1);
    r.frequency[0] = 0.0f;
    r.pitch[0] = 0.0f;
    r.waveform[1] = 9;
    r.dutyCycle[0] = 200;
    const std::vector<SegmentRecord> records{r};
    CompileBuffer buffer;
    const auto compiled = compileUploadRecords(buffer, records, upload);
    ASSERT_EQ(1, compiled.size());
    EXPECT_EQ(frequencyCode(FineMinFreq, upload.scale.frequencyScale, FrequencyKind::Led),
              compiled[0].frequencyCodes[0]);
    EXPECT_EQ(0x4FBB, compiled[0].pitchCodes[0]);
    EXPECT_EQ(0x5D, compiled[0].waveforms);
    EXPECT_EQ(55, compiled[0].parameterBytes[Slot::DutyCycle]);
    EXPECT_EQ(128, compiled[0].parameterBytes[Slot::DutyCycle + 1]);
    EXPECT_FLOAT_EQ(0.0f, records[0].frequency[0]);
}

TEST(PackSession, TrackerNamesWhereEveryEntryStarts) {
    CompileBuffer buffer;
    UploadImage image;
    image.bytes = QByteArray(5, '\0'); // an earlier session of the same upload
    packSession(image, encodeHeader({}));
    compileSessionForUpload(image, buffer, {test::withLoop(plainSegment(1), 1, 1), plainSegment(2)},
                            upload);
    EXPECT_EQ(QString("6,\"Ses\"\r\n15,\"Seg\"\r\n18,\"Seg\"\r\n89,\"Seg\"\r\n"),
              image.trackerText());
    EXPECT_EQ(uint32_t(image.bytes.size() - 5), image.imageBytes);
}
