/*
 * Checks normalizeRecord, which brings one segment record into range. It puts the time text into
 * its seven-character form and lowers the time-range code when the time exceeds what that code
 * allows. It also clamps frequencies, pitches and waveforms, and sets the segment number from its
 * argument. normalizeSegment does the same to a record stored by number in a RecordFile.
 */
#include "session/NormalizeSegment.h"

#include "session/RecordFile.h"
#include "support/TempAppFolder.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

SegmentRecord withTime(const char* time, int code) {
    SegmentRecord r = defaultSegment('.', true);
    r.segmentTime = time;
    // Only the time-range bits are cleared before the code is OR-ed in, so the default segment's
    // other flags stay as they were.
    r.flags = (r.flags & ~SegmentFlag::TimeRangeMask) | code;
    return r;
}

} // namespace

TEST(NormalizeSegment, LimitsTimeAndRaisesTheRange) {
    // A time too long for its code moves the record to a lower code: 2:00 under code 3 ends under
    // code 1, and 7:30 under code 1 ends under code 0. 12:00.0 is cut to 10:00.0, while 10:75
    // under code 1 keeps its code and becomes 5:00.0.
    struct Case {
        const char* time;
        int code;
        const char* outTime;
        int outCode;
    } cases[] = {
        {"0:00.1", 3, "0:00.2 ", 3},  {"7:30.0", 1, " 7:30.0", 0},  {"12:00.0", 3, "10:00.0", 0},
        {"10:75", 1, " 5:00.0", 1},   {"0:45", 3, " 0:45.0", 2},    {"2:00", 3, " 2:00.0", 1},
        {" 0:10.0", 3, " 0:10.0", 3}, {"10:00.0", 0, "10:00.0", 0},
    };
    const NormalizeOptions opts{{'.', ','}, CoarseMinFreq};
    for (const auto& c : cases) {
        SegmentRecord r = withTime(c.time, c.code);
        // The second argument becomes the record's segment number, as the frequency test below
        // shows with 9 turning into 3.
        normalizeRecord(r, 1, opts);
        EXPECT_EQ(QString(c.outTime), r.segmentTime) << c.time;
        EXPECT_EQ(c.outCode, r.timeRangeCode()) << c.time;
    }
}

TEST(NormalizeSegment, UsesTheUsersDecimalSeparator) {
    SegmentRecord r = withTime("10:75", 1);
    // The separator in the normalised time comes from the first member of the format, here a
    // comma.
    normalizeRecord(r, 1, {{',', '.'}, CoarseMinFreq});
    EXPECT_EQ(QString(" 5:00,0"), r.segmentTime);
}

TEST(NormalizeSegment, LimitsFrequencyPitchAndWaveform) {
    SegmentRecord r = defaultSegment('.', true);
    // Eight frequencies, one of them NaN, exercise both the lower and the upper limit.
    r.frequency = {0.05f, 80, 1, 1, 0.001f, 75, 0.1f, std::nanf("")};
    r.pitch = {20, 1000, 60, 600};
    r.waveform = {7, 7, 7, 7};
    r.segmentNumber = 9;
    SegmentRecord fine = r;
    normalizeRecord(r, 3, {{'.', ','}, CoarseMinFreq});
    EXPECT_EQ(3, r.segmentNumber);
    // Under CoarseMinFreq, values below 0.1 and the NaN become 0.1, and 80 is cut to 75.
    EXPECT_EQ((std::array<float, 8>{0.1f, 75, 1, 1, 0.1f, 75, 0.1f, 0.1f}), r.frequency);
    EXPECT_EQ((std::array<float, 4>{60, 600, 60, 600}), r.pitch);
    EXPECT_EQ((std::array<uint8_t, 4>{3, 3, 3, 3}), r.waveform);
    // FineMinFreq keeps 0.05 and raises 0.001 only as far as 0.002.
    normalizeRecord(fine, 3, {{'.', ','}, FineMinFreq});
    EXPECT_FLOAT_EQ(0.05f, fine.frequency[0]);
    EXPECT_FLOAT_EQ(0.002f, fine.frequency[4]);
}

TEST(NormalizeSegment, RepairsTheRecordInTheFile) {
    test::TempAppFolder dir;
    RecordFile f;
    ASSERT_TRUE(f.open(dir.file("w.QVq")));
    f.write(1, withTime("90", 3));
    // Default options still write a point as the separator. Record 2 is not in the file, so the
    // second call fails.
    ASSERT_TRUE(normalizeSegment(f, 1, {}));
    EXPECT_EQ(QString(" 1:30.0"), f.read(1)->segmentTime);
    EXPECT_EQ(1, f.read(1)->timeRangeCode());
    EXPECT_FALSE(normalizeSegment(f, 2, {}));
}
