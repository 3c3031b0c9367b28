// The segment-number boxes keep the current segment and the run range inside the session.

#include "EditorFixture.h"

#include <gtest/gtest.h>

using namespace quorvel;

TEST(Navigation, SegmentBoxesAreKeptInRange) {
    test::EditorFixture f(4);
    // Each case fills both boxes and then activates one of them. The test checks the shown texts,
    // the current segment, the active box and the slider value.
    struct Case {
        const char* box0;
        const char* box1;
        int clicked;
        const char* shown0;
        const char* shown1;
        int current;
    } cases[] = {
        {"3", "2", 0, "3", "3", 3}, // box 1 never below box 0
        {"9", "9", 1, "4", "4", 4}, // nor above the last segment
        {"0", "2", 0, "1", "2", 1}, {"abc", "", 0, "1", "1", 1}, {"2", "4", 1, "2", "4", 2},
    };
    // A 0 is raised to 1, and unreadable or empty text falls back to 1. When box 1 is the one
    // activated, as in the last case, the current segment comes from box 0.
    for (const auto& c : cases) {
        f.editor.setSegmentBoxText(0, c.box0);
        f.editor.setSegmentBoxText(1, c.box1);
        f.editor.activateSegmentBox(c.clicked);
        EXPECT_EQ(QString(c.shown0), f.state.segmentBoxTexts[0]) << c.box0 << " " << c.box1;
        EXPECT_EQ(QString(c.shown1), f.state.segmentBoxTexts[1]) << c.box0 << " " << c.box1;
        EXPECT_EQ(c.current, f.session.currentSegment);
        EXPECT_EQ(c.clicked, f.state.activeSegmentBox);
        EXPECT_EQ(c.current, f.state.segmentSlider.value);
    }
    EXPECT_EQ(4, f.state.segmentSlider.maximum);
    EXPECT_EQ(1, f.state.segmentSlider.tickInterval);
    EXPECT_TRUE(f.state.segmentSlider.visible);
}

TEST(Navigation, CountOutOfRangeIsReportedAndRepaired) {
    test::EditorFixture f(2);
    // A count of 0 breaks the rule that a session has a segment. Activating a box reports it under
    // the click procedure's name and repairs the count to 1.
    f.session.segmentCount = 0;
    f.editor.activateSegmentBox(0);
    EXPECT_EQ(QString("txtSegNo_Click "), f.consistency.procedureName);
    EXPECT_EQ(1, f.session.segmentCount);
    EXPECT_FALSE(f.state.segmentSlider.visible); // one segment: no slider
}
