/*
 * Checks the stored form of a segment record. encodeRecord writes 113 bytes with each field at a
 * fixed offset, encodeOldRecord writes the first 109 without the loop fields, and the decode
 * functions read both back. defaultSegment gives a new session's record, sameForChangedTest
 * compares records while ignoring loop data, and RecordFile keeps whole records by number in a
 * file.
 */
#include "session/SegmentRecord.h"

#include "session/RecordFile.h"
#include "support/TempAppFolder.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Fields get values that differ from the default, so each offset check below can find its own
// field.
SegmentRecord sample() {
    SegmentRecord r = defaultSegment('.', true);
    r.segmentNumber = 2;
    r.segmentTime = " 1:30.0";
    r.frequency = {1.5f, 2, 3, 4, 10, 20, 30, 75};
    r.phase[7] = 0xAB;
    r.amplitude[0] = 0x11;
    r.dcOffset[1] = 0x22;
    r.dutyCycle[2] = 0x33;
    r.waveform = {0, 1, 2, 3};
    r.channelActive = {-1, 0, -1, 0};
    r.pitch = {60, 175, 600, 440};
    r.volume = {1, 2, 3, 4};
    r.soundActive = 0;
    r.flags = 0x0405;
    r.loopRepeat = 7;
    r.loopLength = 3;
    return r;
}

} // namespace

TEST(SegmentRecord, StoredFormHasTheFieldsAtTheirOffsets) {
    const QByteArray b = encodeRecord(sample());
    ASSERT_EQ(b.size(), 113);
    // The segment number is little-endian at offset 0, so 2 is stored as 02 00. The time text
    // follows at 2, eight floats at 9, then the 8-byte phase, amplitude, DC offset and duty-cycle
    // arrays at 41, 49, 57 and 65.
    EXPECT_EQ(QByteArray::fromHex("0200"), b.mid(0, 2));
    EXPECT_EQ(QByteArray(" 1:30.0"), b.mid(2, 7));
    EXPECT_EQ(QByteArray::fromHex("0000c03f"), b.mid(9, 4));  // 1.5f
    EXPECT_EQ(QByteArray::fromHex("00009642"), b.mid(37, 4)); // 75.0f
    EXPECT_EQ(char(0xAB), b[41 + 7]);
    EXPECT_EQ(char(0x11), b[49]);
    EXPECT_EQ(char(0x22), b[57 + 1]);
    EXPECT_EQ(char(0x33), b[65 + 2]);
    // Waveforms take one byte each. Channel flags take two bytes each, so -1 is stored as ffff.
    EXPECT_EQ(QByteArray::fromHex("00010203"), b.mid(73, 4));
    EXPECT_EQ(QByteArray::fromHex("ffff0000ffff0000"), b.mid(77, 8));
    EXPECT_EQ(QByteArray::fromHex("00007042"), b.mid(85, 4)); // 60.0f
    EXPECT_EQ(QByteArray::fromHex("01020304"), b.mid(101, 4));
    EXPECT_EQ(QByteArray::fromHex("0000"), b.mid(105, 2));
    // The flags value 0x0405 is stored low byte first.
    EXPECT_EQ(QByteArray::fromHex("0504"), b.mid(107, 2));
    // The four bytes from 109 hold the loop repeat and loop length, which the old form lacks.
    EXPECT_EQ(QByteArray::fromHex("07030000"), b.mid(109, 4));
    EXPECT_EQ(sample(), decodeRecord(b));
}

TEST(SegmentRecord, OldFormIsTheFirst109BytesWithoutLoops) {
    SegmentRecord r = sample();
    const QByteArray old = encodeOldRecord(r);
    ASSERT_EQ(old.size(), 109);
    EXPECT_EQ(encodeRecord(r).left(109), old);
    // The old form cannot carry loops, so decoding it yields them as zero.
    r.loopRepeat = r.loopLength = 0;
    EXPECT_EQ(r, decodeOldRecord(old));
}

TEST(SegmentRecord, DefaultSegmentMatchesANewSession) {
    const QByteArray fixture =
        QByteArray::fromHex("0100"
                            "20303a31302c30" // 1, " 0:10,0"
                            "0000803f0000803f0000803f0000803f0000803f0000803f0000803f0000803f"
                            "0000000000000000"
                            "ffffffffffffffff"
                            "7f7f7f7f7f7f7f7f"
                            "7f7f7f7f7f7f7f7f"
                            "01010101"
                            "ffffffffffff0000"
                            "00002f4300002f4300002f4300002f43"
                            "ffffffff"
                            "ffff"
                            "0300"
                            "00000000");
    // The separator argument shows up in the default time text, as the fixture's own comment gives
    // it.
    EXPECT_EQ(fixture, encodeRecord(defaultSegment(',', false)));
    // With the second argument true, the fourth channel flag holds -1.
    EXPECT_EQ(-1, defaultSegment('.', true).channelActive[3]);
}

TEST(SegmentRecord, ChangedTestIgnoresOnlyTheLoops) {
    SegmentRecord a = sample(), b = sample();
    // Both the LoopStart flag and the loop repeat are loop data, so toggling them still compares
    // equal.
    b.flags ^= SegmentFlag::LoopStart;
    b.loopRepeat = 99;
    EXPECT_TRUE(sameForChangedTest(a, b));
    // Any other flag, such as LeftModOn, makes the records differ.
    b.flags ^= SegmentFlag::LeftModOn;
    EXPECT_FALSE(sameForChangedTest(a, b));
}

TEST(RecordFile, ReadsWritesAndCountsWholeRecords) {
    test::TempAppFolder dir;
    RecordFile f;
    ASSERT_TRUE(f.open(dir.file("x.QVq")));
    EXPECT_EQ(0, f.count());
    EXPECT_FALSE(f.read(1));
    // Writing record 2 into an empty file also creates record 1, so the count becomes 2.
    ASSERT_TRUE(f.write(2, sample()));
    EXPECT_EQ(2, f.count());
    EXPECT_EQ(sample(), *f.read(2));
    EXPECT_EQ(SegmentRecord{}.frequency, f.read(1)->frequency); // the gap is zero-filled
    f.close();
    // Four bytes after one whole record do not count as a second record, so read(2) fails.
    dir.write("y.QVq", encodeRecord(sample()) + "tail");
    ASSERT_TRUE(f.open(dir.file("y.QVq")));
    EXPECT_EQ(1, f.count());
    EXPECT_FALSE(f.read(2));
}
