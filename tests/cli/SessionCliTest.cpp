/*
 * Checks the info and normalize commands on session segment files (.QVw) with their optional .QVh
 * header files, built by the session encoding functions. info prints a summary of segments, header
 * lines and loops, and refuses a segment file whose records do not fit. normalize reads records in
 * the old form, repairs each one and writes the new form to the -o file, leaving the input
 * unchanged.
 */
#include "CliRunner.h"
#include "session/SessionFiles.h"
#include "support/TempAppFolder.h"

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::runCli;

namespace {

// Segment b carries a bare "90" time, a small frequency and a one-segment loop, giving normalize
// and info something to repair and report.
std::vector<SegmentRecord> twoSegments() {
    SegmentRecord a = defaultSegment('.', true);
    SegmentRecord b = a;
    b.segmentNumber = 2;
    b.segmentTime = "90";
    b.frequency[0] = 0.01f;
    b.flags |= SegmentFlag::LoopStart;
    b.loopRepeat = 3;
    b.loopLength = 1;
    return {a, b};
}

} // namespace

TEST(CliInfo, SummarisesASession) {
    test::TempAppFolder dir;
    dir.write("walk.QVw", encodeSegmentFile(twoSegments()));
    // The header's second line is the one info reports as header 1 (Title).
    dir.write("walk.QVh", encodeHeader({"ID1", "Walk", "", "", "", "Evening"}));
    const auto r = runCli({"info", dir.file("walk.QVw")});
    EXPECT_EQ(0, r.exitCode) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("segments: 2\n"));
    EXPECT_TRUE(r.out.contains("header 1 (Title): Walk\n"));
    // A loop over segment 2 alone with repeat 3 plays 1 + 3 = 4 passes.
    EXPECT_TRUE(r.out.contains("loop 1: segments 2..2, repeat 3 = 4 passes\n"));
    EXPECT_TRUE(r.out.contains("segment 1:  0:10.0\n"));
}

TEST(CliInfo, RefusesAFileThatIsNoSession) {
    test::TempAppFolder dir;
    QByteArray bytes = encodeSegmentFile(twoSegments());
    // Record 2 starts at byte 113, the size of one record in the new form.
    bytes[113] = 5; // second record numbered 5
    dir.write("bad.QVw", bytes);
    const auto r = runCli({"info", dir.file("bad.QVw")});
    EXPECT_EQ(1, r.exitCode);
    EXPECT_TRUE(r.err.contains("isn't compatible with segment specifications."))
        << r.err.toStdString();
    // A missing file must also fail, with any nonzero code.
    EXPECT_NE(0, runCli({"info", dir.file("missing.QVw")}).exitCode);
}

TEST(CliNormalize, RepairsEveryRecordAndLeavesTheInputAlone) {
    test::TempAppFolder dir;
    std::vector<SegmentRecord> old = twoSegments();
    QByteArray oldBytes;
    for (const auto& r : old)
        oldBytes += encodeOldRecord(r);
    dir.write("old.QVw", oldBytes);
    const auto r = runCli({"normalize", dir.file("old.QVw"), "-o", dir.file("new.QVw")});
    ASSERT_EQ(0, r.exitCode) << r.err.toStdString();
    EXPECT_EQ(oldBytes, dir.read("old.QVw"));
    const QByteArray out = dir.read("new.QVw");
    // Two records of 113 bytes each in the new form.
    ASSERT_EQ(226, out.size());
    const SegmentRecord second = decodeRecord(out.mid(113));
    // The bare "90" seconds come back as 1 minute 30 seconds.
    EXPECT_EQ(QString(" 1:30.0"), second.segmentTime);
    EXPECT_EQ(1, second.timeRangeCode());
    // The old record's 0.01 is expected back as 0.1 after normalizing.
    EXPECT_FLOAT_EQ(0.1f, second.frequency[0]);
    EXPECT_EQ(0, second.loopRepeat); // the old form has no loops
}
