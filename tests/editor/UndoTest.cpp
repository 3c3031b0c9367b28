// The undo history: a dragged slider is one change; redo puts back what undo took away; a new
// change forgets what was undone.

#include "EditorFixture.h"

#include <gtest/gtest.h>

using namespace quorvel;

TEST(Undo, ASliderDragIsOneChangeAndRedoRestoresIt) {
    test::EditorFixture f(2);
    const QByteArray original = f.workingBytes();

    f.editor.boxClicked(FieldCode::DutyCycle, 6);
    ASSERT_TRUE(f.state.sliderPanel.visible);
    EXPECT_EQ(18, f.state.sliderPanel.value); // segment 1, slot 6: 1 x 10 + 6 + 2
    for (int v : {40, 60, 90})
        f.editor.onAdjustSliderMoved(v);
    EXPECT_EQ(90, f.record(1).dutyCycle[6]);
    EXPECT_EQ(QString("90"), f.state.view.text(FieldCode::DutyCycle, 6));
    const QByteArray dragged = f.workingBytes();

    f.editor.undo();
    EXPECT_EQ(original, f.workingBytes());
    EXPECT_FALSE(f.editor.canUndo());
    EXPECT_EQ(QString("18"), f.state.view.text(FieldCode::DutyCycle, 6));
    f.editor.redo();
    EXPECT_EQ(dragged, f.workingBytes());

    // Undone, then a new change: the undone drag cannot come back.
    f.editor.undo();
    f.editor.setSoundActive(false);
    EXPECT_FALSE(f.editor.canRedo());
    EXPECT_EQ(0, f.record(1).soundActive);

    f.editor.clearHistory();
    EXPECT_FALSE(f.editor.canUndo());
}

TEST(Undo, UndoingAChangeOnAnotherSegmentShowsThatSegment) {
    test::EditorFixture f(3);
    f.session.currentSegment = 3;
    f.editor.showSegment(3);
    f.editor.swapChannels(0, 2);
    f.session.currentSegment = 1;
    f.editor.showSegment(1);
    f.editor.undo();
    EXPECT_EQ(3, f.session.currentSegment);
    EXPECT_EQ(QString("3"), f.state.segmentBoxTexts[0]);
    EXPECT_EQ(QString("3"), f.state.view.text(FieldCode::Frequency, 0));
}

// The Looping Manager's "Update" writes loop fields into the records outside the editor; made
// one change of the history, undo and redo keep loops and values together.
TEST(Undo, ALoopUpdateIsOneChangeAndUndoKeepsLoopsAndValuesInStep) {
    test::EditorFixture f(3);
    f.session.currentSegment = 2;
    f.editor.showSegment(2);
    f.editor.setSoundActive(false); // an edit of segment 2
    const auto addLoop = [&] {
        SegmentRecord r = f.record(2);
        r.flags |= SegmentFlag::LoopStart;
        r.loopRepeat = 4;
        r.loopLength = 2;
        return f.files.working().write(2, r);
    };
    EXPECT_TRUE(f.editor.recordChanges("Loop table", addLoop));
    EXPECT_EQ(4, f.record(2).loopRepeat);

    f.editor.undo(); // the loop goes, the edit stays
    EXPECT_EQ(0, f.record(2).loopRepeat);
    EXPECT_EQ(0, f.session.loops.count());
    EXPECT_EQ(0, f.record(2).soundActive);
    f.editor.undo();
    EXPECT_NE(0, f.record(2).soundActive);
    f.editor.redo();
    f.editor.redo(); // both come back, and the loop table with them
    EXPECT_EQ(0, f.record(2).soundActive);
    EXPECT_EQ(4, f.record(2).loopRepeat);
    ASSERT_EQ(1, f.session.loops.count());
    EXPECT_EQ(2, f.session.loops.start[1]);
    EXPECT_EQ(3, f.session.loops.finish[1]);
}
