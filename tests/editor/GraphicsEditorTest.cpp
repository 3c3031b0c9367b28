// The graphics editor on a working copy: dragging, stepping, typing and joining line ends, each
// one change in the text editor's history; disabled graphs; the segments the columns show; the
// segment menu and the time boxes; switching editors.

#include "GraphicsFixture.h"

#include <gtest/gtest.h>

using namespace quorvel;
using test::GraphicsFixture;

namespace {

// Row 0 is the red row; column 1 shows segment 2 while the columns start at segment 1.
const GraphCell RedColumn1{0, 1};

} // namespace

TEST(GraphicsEditor, ADragIsOneChangeAndUndoRedrawsTheGrid) {
    GraphicsFixture f(3);
    const QByteArray original = f.workingBytes();
    const QRectF cell = f.shown().geometry.cellRect(RedColumn1);
    const ValueRange bytes{0, 255};

    f.drag(RedColumn1, LineEnd::Start,
           {yForValue(cell, bytes, 200), yForValue(cell, bytes, 30), yForValue(cell, bytes, 90)});
    EXPECT_EQ(90, f.record(2).amplitude[0]);
    // The untouched end keeps its distinct value 2 * 10 + 4 = 24; the start was 2 * 10 + 0 = 20
    // before the drag.
    EXPECT_EQ(24, f.record(2).amplitude[4]); // the other end stays
    EXPECT_EQ(2, f.session.currentSegment);  // the clicked column's segment
    EXPECT_EQ(LineEnd::Start, f.shown().editing);
    EXPECT_EQ(QString("90"), f.shown().floaterText);
    // 90 of 255 is 35.3%, shown as 35 %.
    EXPECT_EQ(QString("Start Red amplitude = 35 %"), f.shown().toolTip);
    EXPECT_EQ(QString("Amplitude"), f.editor.history().undoText());

    f.editor.undo();
    // Undo restores the working file byte for byte and empties the history.
    EXPECT_EQ(original, f.workingBytes());
    EXPECT_FALSE(f.editor.canUndo());
    EXPECT_EQ(20, f.shown().records[1]->amplitude[0]); // the grid shows the value back
    f.editor.redo();
    EXPECT_EQ(90, f.record(2).amplitude[0]);
    EXPECT_EQ(90, f.shown().records[1]->amplitude[0]);
}

TEST(GraphicsEditor, TakingHoldOfAnEndKeepsItsValueUntilItMoves) {
    GraphicsFixture f(2);
    const QByteArray original = f.workingBytes();
    // Holding an end without moving it opens the edit but writes nothing and records no change.
    f.click(f.endOf({1, 0}, LineEnd::End, 0.2));
    EXPECT_EQ(LineEnd::End, f.shown().editing);
    EXPECT_EQ(original, f.workingBytes());
    EXPECT_FALSE(f.editor.canUndo());
    // Too far from either end: nothing opens, the column's segment becomes current.
    GraphicsFixture g(2);
    g.click(g.shown().geometry.cellRect({0, 1}).center());
    EXPECT_FALSE(g.shown().editing);
    EXPECT_EQ(2, g.session.currentSegment);
}

TEST(GraphicsEditor, ArrowKeysStepTheOpenValue) {
    GraphicsFixture f(1);
    // Amplitude 100 is off the 64 grid, so the first Shift+Up goes to 128.
    SegmentRecord r = f.record(1);
    r.amplitude[0] = 100;
    f.load({r});
    f.graphics.enter();
    f.click(f.endOf({0, 0}, LineEnd::Start));
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        f.graphics.keyPressed(GraphKey::Up, true, false);
        seen.push_back(f.record(1).amplitude[0]);
    }
    EXPECT_EQ(std::vector<int>({128, 192, 255}), seen);
    f.graphics.keyPressed(GraphKey::Up, false, false);
    EXPECT_EQ(255, f.record(1).amplitude[0]);
    EXPECT_EQ(QString("255"), f.shown().floaterText);
    // Each key step records its own change, so one undo goes back only to 192.
    f.editor.undo(); // each step is a change of its own
    EXPECT_EQ(192, f.record(1).amplitude[0]);
}

TEST(GraphicsEditor, TypedValuesAreCommittedByTheValueRules) {
    struct Case {
        FieldCode parameter;
        GraphCell cell;
        const char* typed;
        double stored;
    } cases[] = {
        {FieldCode::Frequency, {0, 0}, "80", 75},
        {FieldCode::Amplitude, {1, 0}, "-5", 0},
        {FieldCode::DutyCycle, {2, 0}, "abc", 18}, // not a number: the value stays
    };
    for (const auto& c : cases) {
        // Each case uses a fresh fixture with its parameter in the colour view. The end of row r
        // is slot r + 4.
        GraphicsFixture f(1, c.parameter);
        f.click(f.endOf(c.cell, LineEnd::End));
        f.graphics.floaterEdited(c.typed);
        f.graphics.keyPressed(GraphKey::Enter, false, false);
        EXPECT_FALSE(f.shown().editing) << c.typed;
        const SegmentRecord r = f.record(1);
        // For the failed duty cycle, slot 6 of segment 1 keeps 1 * 10 + 6 + 2 = 18.
        const int slot = c.cell.row + 4;
        const double stored = c.parameter == FieldCode::Frequency   ? r.frequency[slot]
                              : c.parameter == FieldCode::Amplitude ? r.amplitude[slot]
                                                                    : r.dutyCycle[slot];
        EXPECT_DOUBLE_EQ(c.stored, stored) << c.typed;
    }

    GraphicsFixture f(1);
    f.settings.displayMode = 3;
    f.graphics.setDisplayMode(3);
    // In the sound view row 2 is the right pitch, whose start is slot 1.
    f.click(f.endOf({2, 0}, LineEnd::Start)); // right pitch
    f.graphics.floaterEdited("700");
    // Clicking another graph commits the open value by the same limits, so 700 becomes 600.
    f.click(f.shown().geometry.cellRect({0, 0}).center()); // a click elsewhere commits too
    EXPECT_FLOAT_EQ(600, f.record(1).pitch[1]);
    EXPECT_FALSE(f.shown().editing);
}

TEST(GraphicsEditor, EqualsJoinsTheNeighbouringLines) {
    // Each join is committed before the next end is taken.
    GraphicsFixture f(3);
    // End of column 0 takes the start of column 1; start of column 2 the end of column 1.
    f.click(f.endOf({0, 0}, LineEnd::End));
    f.graphics.keyPressed(GraphKey::Equal, false, false);
    EXPECT_EQ(f.record(2).amplitude[0], f.record(1).amplitude[4]);
    f.graphics.commitOpenEdit();
    f.click(f.endOf({1, 2}, LineEnd::Start));
    f.graphics.keyPressed(GraphKey::Equal, false, false);
    // Column 2's start on the green row, slot 1 of segment 3, takes column 1's end, slot 5 of
    // segment 2.
    EXPECT_EQ(f.record(2).amplitude[5], f.record(3).amplitude[1]);

    // At the last column's end and at column 0's start it does nothing.
    const QByteArray before = f.workingBytes();
    f.graphics.commitOpenEdit();
    f.click(f.endOf({0, 2}, LineEnd::End));
    f.graphics.keyPressed(GraphKey::Equal, false, false);
    f.graphics.commitOpenEdit();
    f.click(f.endOf({0, 0}, LineEnd::Start));
    f.graphics.keyPressed(GraphKey::Equal, false, false);
    f.graphics.keyPressed(GraphKey::Equal, true, false); // Shift+= is no join either
    // None of the three presses changes a byte of the working file.
    EXPECT_EQ(before, f.workingBytes());
}

TEST(GraphicsEditor, ADisabledGraphOnlyGetsItsToolTip) {
    GraphicsFixture f(2);
    // This clears green (channel 1) in segment 2.
    f.switchOff(2, 1);
    f.click(f.endOf({1, 1}, LineEnd::Start));
    EXPECT_FALSE(f.shown().editing);
    EXPECT_TRUE(f.shown().disabledClicked);
    EXPECT_EQ(QString("Green channel is disabled"), f.shown().toolTip);
    EXPECT_EQ(QString("Green channel is disabled"),
              f.graphics.toolTipAt(f.shown().geometry.cellRect({1, 1}).center()));
    // Even without an edit, the clicked column's segment becomes current.
    EXPECT_EQ(2, f.session.currentSegment);

    // The segment menu still opens on it, on the clicked segment.
    f.editor.runPopup = [&](const PopupMenuModel& m) -> std::optional<PopupItem> {
        EXPECT_EQ(QString("activate green LEDs."), m.options[0].caption);
        return PopupItem::Option1;
    };
    f.session.currentSegment = 1;
    f.graphics.labelClicked(0);
    // The right-click opens the menu on the clicked column's segment, not on the current segment
    // 1. The option stores -1 in the channel flag, and the graph counts as enabled again.
    f.click(f.shown().geometry.cellRect({1, 1}).center(), true);
    EXPECT_EQ(-1, f.record(2).channelActive[1]);
    EXPECT_EQ(2, f.session.currentSegment);
    EXPECT_TRUE(graphEnabled(*f.shown().records[1], f.shown().rows[1]));
}

TEST(GraphicsEditor, ColumnsFollowLabelsSliderAndTheSessionsEnd) {
    for (int count = 1; count <= 5; ++count) {
        GraphicsFixture f(count);
        EXPECT_EQ(1, f.shown().columns.firstSegment);
        EXPECT_EQ(count - 1, f.shown().columns.lastColumn);
        EXPECT_FALSE(f.shown().columns.sliderVisible);
        // Column 4 shows segment 5 only when five segments exist; otherwise it reports 0.
        EXPECT_EQ(count < 5 ? 0 : 5, f.graphics.segmentAt(4));
    }
    GraphicsFixture f(10);
    f.graphics.onSliderChanged(5);
    // Slider value 5 centres segment 5, so the columns start at 3.
    EXPECT_EQ(3, f.shown().columns.firstSegment); // centred
    EXPECT_TRUE(f.shown().columns.sliderVisible);
    EXPECT_EQ(10, f.shown().sliderMaximum);
    f.graphics.labelClicked(4);
    // Label 4 of columns starting at 3 is segment 7; the columns stay and the slider and the text
    // editor's segment box follow.
    EXPECT_EQ(7, f.session.currentSegment);
    EXPECT_EQ(3, f.shown().columns.firstSegment); // the columns stay
    EXPECT_EQ(7, f.shown().sliderValue);
    EXPECT_EQ(QString("7"), f.state.segmentBoxTexts[0]); // the text editor follows
    f.graphics.onSliderChanged(7);
    EXPECT_EQ(5, f.shown().columns.firstSegment);
    f.graphics.onSliderChanged(10);
    EXPECT_EQ(6, f.shown().columns.firstSegment);
    EXPECT_EQ(4, f.shown().columns.lastColumn);
    // The editor's own slider moves are not the user's.
    f.shown().redrawing = true;
    f.graphics.onSliderChanged(1);
    EXPECT_EQ(10, f.session.currentSegment);
}

TEST(GraphicsEditor, LabelsOutsideTheSessionAreReported) {
    GraphicsFixture f(3);
    // A label past the last segment is reported and the current segment is held at the last one. A
    // negative label is reported and held at 1.
    f.graphics.labelClicked(4); // no segment 5
    EXPECT_EQ(QString("lblSegNum_Click "), f.consistency.procedureName);
    EXPECT_EQ(QString(" 'CurrentSeg' (5) > 'TopSegNum' (3). "), f.consistency.reportText);
    EXPECT_EQ(3, f.session.currentSegment);
    f.graphics.labelClicked(-1);
    EXPECT_EQ(QString(" 'CurrentSeg' < 1 . "), f.consistency.reportText);
    EXPECT_EQ(1, f.session.currentSegment);
}

TEST(GraphicsEditor, ViewsAndOptions) {
    GraphicsFixture f(2, FieldCode::Frequency);
    EXPECT_EQ(4u, f.shown().rows.size());
    f.session.whiteEnabled = false;
    f.graphics.enter();
    // Without white, re-entering rebuilds the colour view with three rows.
    EXPECT_EQ(3u, f.shown().rows.size());

    f.graphics.chooseOption(3);
    // The option is stored per view: entry 1 for the colour view.
    EXPECT_EQ(3, f.settings.selectedRow[1]);
    EXPECT_EQ(FieldCode::DutyCycle, f.shown().rows[0].parameter);
    f.graphics.setDisplayMode(2);
    EXPECT_EQ(2, f.settings.displayMode);
    EXPECT_EQ(5u, f.shown().rows.size());
    f.graphics.chooseOption(1);
    EXPECT_EQ(1, f.shown().rows[4].channel);

    QString caption;
    f.graphics.soundViewEntered = [&](const QString& c) { caption = c; };
    f.graphics.setDisplayMode(3);
    EXPECT_EQ(4u, f.shown().rows.size());
    // Entering the sound view passes this caption to the callback.
    EXPECT_EQ(QString("Disable sound during this segment"), caption);

    // Choosing a view commits the open value first.
    f.click(f.endOf({1, 1}, LineEnd::Start));
    f.graphics.floaterEdited("7");
    f.graphics.setDisplayMode(1);
    EXPECT_EQ(7, f.record(2).volume[0]);
    EXPECT_FALSE(f.shown().editing);
}

TEST(GraphicsEditor, TimeBoxOpensTheTimeSliderOnItsSegment) {
    GraphicsFixture f(3);
    // Time box 2 makes its column's segment, 3, current and opens the slider panel in time mode.
    f.graphics.timeBoxPressed(2, false);
    EXPECT_EQ(3, f.session.currentSegment);
    EXPECT_EQ(2, f.shown().timeColumn);
    EXPECT_TRUE(f.state.sliderPanel.visible);
    EXPECT_TRUE(f.state.sliderTimeMode);
    // 452 tenths of a second are stored as "0:45.2 ", both in the file and in the shown record,
    // and the columns do not move.
    f.editor.onAdjustSliderMoved(452);
    EXPECT_EQ(QString("0:45.2 "), f.record(3).segmentTime);
    EXPECT_EQ(QString("0:45.2 "), f.shown().records[2]->segmentTime);
    EXPECT_EQ(1, f.shown().columns.firstSegment);
}

TEST(GraphicsEditor, SwitchingEditorsKeepsTheRecords) {
    GraphicsFixture f(4);
    const QByteArray bytes = f.workingBytes();
    for (int i = 0; i < 3; ++i) {
        f.graphics.leave();
        EXPECT_FALSE(f.settings.useGraphicsEditor);
        f.graphics.enter();
        EXPECT_TRUE(f.settings.useGraphicsEditor);
    }
    // Switching editors back and forth leaves the working file byte for byte as it was.
    EXPECT_EQ(bytes, f.workingBytes());

    // A value typed in the text editor is committed on the way; one open in the grid too.
    f.graphics.leave();
    f.editor.boxGotFocus(FieldCode::Amplitude, 2);
    f.editor.setBoxText(FieldCode::Amplitude, 2, "66");
    // Entering the grid commits the text box still in focus, and the grid shows the new value.
    f.graphics.enter();
    EXPECT_EQ(66, f.record(1).amplitude[2]);
    EXPECT_EQ(66, f.shown().records[0]->amplitude[2]);
    f.click(f.endOf({2, 0}, LineEnd::Start));
    f.graphics.floaterEdited("77");
    // Leaving the grid commits its open value, and the text view shows it.
    f.graphics.leave();
    EXPECT_EQ(77, f.record(1).amplitude[2]);
    EXPECT_EQ(QString("77"), f.state.view.text(FieldCode::Amplitude, 2));

    f.session.segmentCount = 0;
    // An empty session is reported on entry and its count set to 1.
    f.graphics.enter();
    EXPECT_EQ(QString("mnuDispType_Click "), f.consistency.procedureName);
    EXPECT_EQ(QString(" 'TopSegNum' < 1 . "), f.consistency.reportText);
    EXPECT_EQ(1, f.session.segmentCount);
}
