// Insert, delete and swap from the grid's actions, and undo/redo of a mixed sequence of edits.

#include "GridFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// The typed number is committed by leaving the box. The click after it makes box 0 the active
// segment box again.
void goToSegment(test::GridFixture& f, int n) {
    f.type("txtSegNo_0", QString::number(n));
    QTest::mouseClick(f.box("txtSegNo_0"), Qt::LeftButton);
}

// The new segment ramps from P's end values to X's start values.
void expectRamp(const SegmentRecord& n, const SegmentRecord& p, const SegmentRecord& x) {
    // The per-channel arrays hold four start slots 0..3 and four end slots 4..7. For example,
    // n.frequency[0] must equal p.frequency[4] and n.frequency[4] must equal x.frequency[0].
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(p.frequency[c + 4], n.frequency[c]);
        EXPECT_EQ(x.frequency[c], n.frequency[c + 4]);
        EXPECT_EQ(p.amplitude[c + 4], n.amplitude[c]);
        EXPECT_EQ(x.amplitude[c], n.amplitude[c + 4]);
        EXPECT_EQ(p.dcOffset[c + 4], n.dcOffset[c]);
        EXPECT_EQ(x.dutyCycle[c], n.dutyCycle[c + 4]);
        EXPECT_EQ(p.phase[c + 4], n.phase[c]);
        EXPECT_EQ(x.phase[c], n.phase[c + 4]);
    }
    // Pitch and volume have two sides, with starts in 0..1 and ends in 2..3, and are checked the
    // same way.
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(p.pitch[s + 2], n.pitch[s]);
        EXPECT_EQ(x.pitch[s], n.pitch[s + 2]);
        EXPECT_EQ(p.volume[s + 2], n.volume[s]);
        EXPECT_EQ(x.volume[s], n.volume[s + 2]);
    }
    EXPECT_EQ(p.segmentTime, n.segmentTime);
    EXPECT_EQ(p.waveform, n.waveform);
}

} // namespace

TEST(GridList, InsertAfterAMiddleAndAfterTheLastSegment) {
    test::GridFixture f(5);
    // These copies are taken before the insert, because every record after segment 3 moves up by
    // one.
    const SegmentRecord old3 = f.record(3), old4 = f.record(4), old5 = f.record(5);
    goToSegment(f, 3);
    f.action("mnuInsertSeg")->trigger();
    EXPECT_EQ(6, f.session.segmentCount);
    // The new segment goes after the current segment 3 and becomes the current segment 4.
    EXPECT_EQ(4, f.session.currentSegment);
    EXPECT_EQ(QString("4"), f.box("txtSegNo_0")->text());
    const SegmentRecord inserted = f.record(4);
    EXPECT_EQ(4, inserted.segmentNumber);
    expectRamp(inserted, old3, old4);
    // Old segment 4 is now segment 5, identical except for its segment number.
    SegmentRecord moved = old4;
    moved.segmentNumber = 5;
    EXPECT_EQ(moved, f.record(5));
    // The grid shows the new segment, whose first start frequency is old segment 3's first end
    // frequency.
    EXPECT_EQ(QString::number(old3.frequency[4]), f.box("txtFreq_0")->text());
    EXPECT_EQ(6, f.find<QSlider>("sldrSeg")->maximum());

    goToSegment(f, 6);
    const SegmentRecord last = f.record(6);
    f.action("mnuInsertSeg")->trigger();
    EXPECT_EQ(7, f.session.segmentCount);
    EXPECT_EQ(7, f.session.currentSegment);
    // After the last segment there is no next one. The ramp therefore runs from the last segment's
    // end values back to its own start values.
    expectRamp(f.record(7), last, last);
    EXPECT_EQ(old5.frequency[4], f.record(7).frequency[0]); // from the last segment's end values
    EXPECT_EQ(old5.frequency[0], f.record(7).frequency[4]); // back to its start values
    // The working copy holds exactly one fixed-size record per segment.
    EXPECT_EQ(7 * RecordSize, f.workingBytes().size());
}

TEST(GridList, DeleteTheLastAndTheOnlySegment) {
    test::GridFixture f(3);
    goToSegment(f, 3);
    // Box 1 also points at the segment about to go, so both boxes must drop to 2 after the delete.
    f.type("txtSegNo_1", "3");
    f.action("mnuDeleteSeg")->trigger();
    EXPECT_EQ(2, f.session.segmentCount);
    EXPECT_EQ(2, f.session.currentSegment);
    EXPECT_EQ(QString("2"), f.box("txtSegNo_0")->text());
    EXPECT_EQ(QString("2"), f.box("txtSegNo_1")->text());
    EXPECT_EQ(2 * RecordSize, f.workingBytes().size());
    EXPECT_TRUE(f.host.messages.empty());

    f.action("mnuDeleteSeg")->trigger();
    EXPECT_EQ(1, f.session.segmentCount);
    // With one segment left, the segment slider is hidden.
    EXPECT_FALSE(f.find<QSlider>("sldrSeg")->isVisible());
    const QByteArray only = f.workingBytes();
    // Deleting the only segment is refused with a single OK message, and the bytes stay unchanged.
    f.action("mnuDeleteSeg")->trigger();
    ASSERT_EQ(1u, f.host.messages.size());
    EXPECT_EQ(QString("Can not delete segment!\nA session must contain at least one segment"),
              f.host.messages[0].text);
    EXPECT_EQ(Buttons::Ok, f.host.messages[0].buttons);
    EXPECT_EQ(only, f.workingBytes());
}

TEST(GridList, SwapExchangesTwoChannelsOfTheCurrentSegment) {
    test::GridFixture f(2);
    SegmentRecord before = f.record(1);
    before.channelActive[0] = 0;
    before.waveform[2] = 2;
    before.flags |= 0x0004 | 0x0020; // left modulation follows blue
    f.load({before, f.record(2)});
    f.action("mnuSwapRB")->trigger();
    const SegmentRecord after = f.record(1);
    // Channel 0 (red) and channel 2 (blue) trade their values in both the start slots (end = 0)
    // and the end slots (end = 4).
    for (int end : {0, 4}) {
        EXPECT_EQ(before.frequency[2 + end], after.frequency[0 + end]);
        EXPECT_EQ(before.frequency[0 + end], after.frequency[2 + end]);
        EXPECT_EQ(before.amplitude[2 + end], after.amplitude[0 + end]);
        EXPECT_EQ(before.dcOffset[0 + end], after.dcOffset[2 + end]);
        EXPECT_EQ(before.dutyCycle[2 + end], after.dutyCycle[0 + end]);
        EXPECT_EQ(before.phase[0 + end], after.phase[2 + end]);
    }
    EXPECT_EQ(2, after.waveform[0]);
    EXPECT_EQ(1, after.waveform[2]);
    // The active states trade too: red takes blue's -1 and blue takes the 0 set on red.
    EXPECT_EQ(-1, after.channelActive[0]);
    EXPECT_EQ(0, after.channelActive[2]);
    EXPECT_EQ(before.flags, after.flags);
    EXPECT_EQ(before.frequency[1], after.frequency[1]);
    EXPECT_EQ(f.record(2), test::distinctSegment(2));
    // Blue is now inactive, so its frequency box is disabled.
    EXPECT_FALSE(f.box("txtFreq_2")->isEnabled());
    EXPECT_EQ(QString::number(before.frequency[2]), f.box("txtFreq_0")->text());
}

TEST(GridList, UndoAllRestoresTheWorkingCopyByteForByte) {
    test::GridFixture f(3);
    const QByteArray original = f.workingBytes();
    // Ctrl+Z and Ctrl+Y go to whichever widget has focus, or to the grid when none does.
    auto keyTarget = [&]() -> QWidget* {
        QWidget* w = QApplication::focusWidget();
        return w ? w : &f.grid;
    };

    f.type("txtFreq_0", "12.5");
    auto* blue = f.find<QCheckBox>("chkClrActv_2");
    QTest::mouseClick(blue, Qt::LeftButton, {}, QPoint(8, blue->height() / 2));
    f.action("mnuInsertSeg")->trigger();
    QTest::mouseDClick(f.box("txtAmplitude_4"), Qt::LeftButton);
    f.action("mnuSwapRG")->trigger();
    goToSegment(f, 3);
    f.action("mnuDeleteSeg")->trigger();
    f.type("txtSeshnTime", "45");
    QTest::mouseClick(f.box("txtSeshnTime"), Qt::LeftButton); // opens the time slider
    // The time slider counts tenths of a second, so 452 is 45.2 seconds, as the redo check below
    // reads back.
    f.find<QSlider>("sldrAdj")->setValue(452);
    QTest::mouseClick(f.box("txtVolm_1"), Qt::LeftButton);
    f.find<QSlider>("sldrAdj")->setValue(9);
    f.typeWithoutLeaving("txtPitch_2", "333"); // still pending when undo is pressed
    const QByteArray edited = f.workingBytes();
    ASSERT_NE(original, edited);

    int undos = 0;
    // Capped at 50 presses, so a history that never empties makes the counts fail instead of
    // hanging the test.
    while (f.editor.canUndo() && undos < 50) {
        QTest::keyClick(keyTarget(), Qt::Key_Z, Qt::ControlModifier);
        ++undos;
    }
    EXPECT_EQ(original, f.workingBytes());
    EXPECT_EQ(3, f.session.segmentCount);
    EXPECT_EQ(12, undos);
    EXPECT_FALSE(f.action("mnuUndo")->isEnabled());

    while (f.editor.canRedo())
        QTest::keyClick(keyTarget(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_NE(original, f.workingBytes());
    // Redo brings back the pitch that was still pending when undo began, so that typed value
    // became a history step of its own.
    EXPECT_EQ(333, f.record(f.session.currentSegment).pitch[2]);
    // Trimmed because stored times carry a padding space.
    EXPECT_EQ(QString("0:45.2"), f.record(3).segmentTime.trimmed());
    EXPECT_EQ(9, f.record(3).volume[1]);
}

TEST(GridList, ASegmentNumberLeftWithTabTakesEffectLikeEnter) {
    test::GridFixture f(5);
    f.type("txtSegNo_0", "3");
    EXPECT_EQ(3, f.session.currentSegment);
    EXPECT_EQ(QString("3"), f.box("txtSegNo_1")->text()); // the range's end follows
    f.type("txtSegNo_1", "9");
    // 9 is past the five segments, so the end box is clamped to 5 and the current segment does not
    // move.
    EXPECT_EQ(QString("5"), f.box("txtSegNo_1")->text()); // kept within the session
    EXPECT_EQ(3, f.session.currentSegment);
}
