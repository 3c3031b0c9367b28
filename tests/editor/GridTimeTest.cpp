// Segment times typed into segmentTime, the time slider with its range raise and range menu,
// and the segment slider.

#include "GridFixture.h"

#include <QFrame>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvel;

// Each case gives typed text, a number format and the stored result. 90 seconds becomes 1:30.0, 75
// seconds carries into 1:15.0, 12:00 is held to 10:00.0 and 0 is raised to 0:00.5. With ',' as the
// first format character, 1:5,25 becomes 1:05,2.
TEST(GridTime, TypedTimesAreNormalised) {
    struct Case {
        const char* typed;
        NumberFormat fmt;
        const char* stored;
    } cases[] = {
        {"90", {'.', ','}, " 1:30.0"},    {"0:75", {'.', ','}, " 1:15.0"},
        {"12:00", {'.', ','}, "10:00.0"}, {"0", {'.', ','}, " 0:00.5"},
        {"2:00", {'.', ','}, " 2:00.0"},  {"1:5,25", {',', '.'}, " 1:05,2"},
    };
    for (const auto& c : cases) {
        test::GridFixture f(1, c.fmt);
        // Reset so the check below counts only the recomputations caused by this one typed time.
        f.timeRecomputes = 0;
        f.type("txtSeshnTime", c.typed);
        EXPECT_EQ(QString(c.stored), f.record(1).segmentTime) << c.typed;
        EXPECT_EQ(QString(c.stored), f.box("txtSeshnTime")->text()) << c.typed;
        EXPECT_EQ(1, f.timeRecomputes);
    }
}

TEST(GridTime, OpeningTheTimeSliderRaisesTheRange) {
    test::GridFixture f;
    SegmentRecord r = defaultSegment('.', true);
    r.segmentTime = " 0:45.0"; // longer than its 30-second range
    f.load({r});
    QLineEdit* time = f.box("txtSeshnTime");
    QTest::mouseClick(time, Qt::LeftButton);
    // The 45 seconds do not fit the 30-second range, so opening the slider stores range code 2 in
    // the record.
    EXPECT_EQ(2, f.record(1).timeRangeCode());
    auto* slider = f.find<QSlider>("sldrAdj");
    ASSERT_TRUE(f.find<QFrame>("fraDeSlider")->isVisible());
    // Slider units are tenths of a second: 600 is one minute, 450 is the 45 seconds and ticks fall
    // every 10 seconds.
    EXPECT_EQ(2, slider->minimum());
    EXPECT_EQ(600, slider->maximum());
    EXPECT_EQ(450, slider->value());
    EXPECT_EQ(100, slider->tickInterval());
    EXPECT_EQ(QColor(255, 255, 128), time->palette().color(QPalette::Base));

    slider->setValue(452);
    // Times written by the slider put the padding space at the end, while typed times put it at
    // the start.
    EXPECT_EQ(QString("0:45.2 "), f.record(1).segmentTime);
    EXPECT_EQ(QString("0:45.2"), time->text());
    slider->setValue(5);
    EXPECT_EQ(QString("0:00.5 "), f.record(1).segmentTime);
}

TEST(GridTime, CtrlClickOffersTheRangeMenu) {
    test::GridFixture f;
    f.load({defaultSegment('.', true)}); // ten seconds in the 30-second range
    // Set up before the Ctrl+click, so the queued choice is waiting when the menu opens.
    f.chooseInNextPopup("mnuOpt2");
    QTest::mouseClick(f.box("txtSeshnTime"), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(QStringList({"Set maximum segment time to 10 minutes",
                           "Set maximum segment time to 5 minutes",
                           "Set maximum segment time to 1 minute",
                           "Set maximum segment time to 30 seconds"}),
              f.popupCaptions);
    EXPECT_EQ(QStringList({"Set maximum segment time to 30 seconds"}), f.popupChecked);
    // Choosing the second item, five minutes, gives range code 1. The slider then runs to 3000
    // tenths, keeps 100 for the ten seconds and ticks every minute.
    EXPECT_EQ(1, f.record(1).timeRangeCode());
    auto* slider = f.find<QSlider>("sldrAdj");
    EXPECT_EQ(3000, slider->maximum());
    EXPECT_EQ(100, slider->value());
    EXPECT_EQ(600, slider->tickInterval());
}

TEST(GridTime, SegmentSliderShowsXBelowTheRangeStartAndSnapsBack) {
    test::GridFixture f(5);
    auto* slider = f.find<QSlider>("sldrSeg");
    ASSERT_TRUE(slider->isVisible());
    EXPECT_EQ(5, slider->maximum());

    // Box 0 active: the slider chooses the current segment.
    slider->setSliderDown(true);
    // While the handle is held down, the tool tip shows the segment under it.
    slider->setSliderPosition(3);
    EXPECT_EQ(QString("3"), slider->toolTip());
    slider->setSliderDown(false);
    // Releasing commits the choice: with box 0 active, the current segment and both boxes become
    // 3.
    EXPECT_EQ(3, f.session.currentSegment);
    EXPECT_EQ(QString("3"), f.box("txtSegNo_0")->text());
    EXPECT_EQ(QString("3"), f.box("txtSegNo_1")->text());

    // Box 1 active: below box 0 the slider shows "X" and goes back to box 0.
    QTest::mouseClick(f.box("txtSegNo_1"), Qt::LeftButton);
    // The pink background marks box 1 as the active box.
    EXPECT_EQ(QColor(255, 224, 255), f.box("txtSegNo_1")->palette().color(QPalette::Base));
    slider->setSliderDown(true);
    // Position 2 lies below box 0's value of 3, which the tool tip shows as X.
    slider->setSliderPosition(2);
    EXPECT_EQ(QString("X"), slider->toolTip());
    slider->setSliderDown(false);
    // On release the slider snaps back to box 0's value of 3 and nothing changes.
    EXPECT_EQ(3, slider->value());
    EXPECT_EQ(QString("3"), f.box("txtSegNo_1")->text());
    EXPECT_EQ(3, f.session.currentSegment);

    slider->setSliderDown(true);
    slider->setSliderPosition(5);
    slider->setSliderDown(false);
    // With box 1 active, the slider moves only the end of the range, and the current segment stays
    // 3.
    EXPECT_EQ(QString("5"), f.box("txtSegNo_1")->text());
    EXPECT_EQ(3, f.session.currentSegment);
}
