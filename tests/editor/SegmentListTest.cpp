// Inserting and deleting segments where the grid tests do not reach: the segment limit and the
// loops carried by the records.

#include "EditorFixture.h"

#include <gtest/gtest.h>

using namespace quorvel;

TEST(SegmentList, InsertIsRefusedAtTheSegmentLimit) {
    test::EditorFixture f(1);
    std::vector<SegmentRecord> records;
    for (int k = 1; k <= 250; ++k)
        records.push_back(test::distinctSegment(k % 20 + 1));
    f.load(records);
    const QByteArray before = f.workingBytes();
    f.editor.insertSegment();
    ASSERT_EQ(1u, f.host.messages.size());
    EXPECT_EQ(QString("Can not add segment!\nThe maximum number of segment in a session is 250"),
              f.host.messages[0].text);
    EXPECT_EQ(250, f.session.segmentCount);
    EXPECT_EQ(before, f.workingBytes());
}

TEST(SegmentList, LoopsTravelWithTheirRecords) {
    test::EditorFixture f(5);
    // A loop over segments 2..4, repeated 3 times.
    std::vector<SegmentRecord> records;
    for (int k = 1; k <= 5; ++k)
        records.push_back(f.record(k));
    records[1].flags |= SegmentFlag::LoopStart;
    records[1].loopRepeat = 3;
    records[1].loopLength = 3;
    f.load(records);

    // Inserting after segment 1 moves the loop start to 3 with its length in segments.
    f.editor.insertSegment();
    EXPECT_EQ(0, f.record(2).flags & SegmentFlag::LoopStart);
    EXPECT_TRUE(f.record(3).loopStarts());
    EXPECT_EQ(3, f.record(3).loopLength);
    EXPECT_EQ(3, f.record(3).loopRepeat);
    EXPECT_EQ(1, f.sessionCompiles);

    // Inserting inside the loop (after its start) leaves the start where it is and never copies
    // the loop-start bit into the new segment.
    f.session.currentSegment = 3;
    f.editor.insertSegment();
    EXPECT_TRUE(f.record(3).loopStarts());
    EXPECT_FALSE(f.record(4).loopStarts());

    // Deleting the loop's first segment removes the loop.
    f.session.currentSegment = 3;
    f.editor.deleteSegment();
    EXPECT_EQ(6, f.session.segmentCount);
    for (int k = 1; k <= 6; ++k)
        EXPECT_FALSE(f.record(k).loopStarts()) << k;
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(k, f.record(k).segmentNumber);
}
