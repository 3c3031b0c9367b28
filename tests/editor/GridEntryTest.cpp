// Typing, leaving, clicking and double-clicking the parameter boxes of the grid; the channel
// switches; sound modulation; the slider panel.

#include "GridFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// A click on the check box's indicator.
void toggle(QCheckBox* box) {
    // The click is placed at x 8, halfway down, so it lands on the indicator and not the caption
    // text.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// The stored value a box edits, as a number.
double stored(const SegmentRecord& r, const QString& box) {
    // The number after the last '_' is the array index, and everything before it is the name, so
    // "txtDC_off_4" reads as "txtDC_off" and index 4.
    const int index = box.section('_', -1).toInt();
    const QString name = box.section('_', 0, -2);
    if (name == "txtFreq") return r.frequency[index];
    if (name == "txtAmplitude") return r.amplitude[index];
    if (name == "txtDC_off") return r.dcOffset[index];
    if (name == "txtDutyCycle") return r.dutyCycle[index];
    if (name == "txtPhase") return r.phase[index];
    if (name == "txtPitch") return r.pitch[index];
    if (name == "txtVolm") return r.volume[index];
    ADD_FAILURE() << "unknown box " << box.toStdString();
    // -1 is returned only after the failure is recorded; it matches no expected value.
    return -1;
}

} // namespace

TEST(GridEntry, TypedValuesAreCommittedWhenTheBoxIsLeft) {
    struct Case {
        const char* box;
        const char* typed;
        bool fineFreq;
        double value;
        const char* shown;
    } cases[] = {
        {"txtFreq_0", "1,5", false, 1.5, "1.5"},    // the group separator taken as decimal
        {"txtAmplitude_0", "-20", false, 20, "20"}, // the sign is dropped
        {"txtAmplitude_1", "abc", false, 0, "0"},
        {"txtAmplitude_2", "99999", false, 255, "255"},
        {"txtDC_off_4", "300", false, 255, "255"},
        {"txtAmplitude_3", "12.5", false, 12, "12"}, // halves to even
        {"txtFreq_1", "1.005", false, 1.01, "1.01"},
        {"txtFreq_2", "0.04", false, 0.1, "0.1"},
        {"txtFreq_2", "0.04", true, 0.04, "0.04"},
        {"txtFreq_3", "0.0015", true, 0.002, "0.002"},
        {"txtFreq_5", "80", false, 75, "75"},
        {"txtPitch_0", "", false, 60, "60"},
        {"txtPitch_3", "1000", false, 600, "600"},
        {"txtVolm_2", "7", false, 7, "7"},
        {"txtPhase_6", "128", false, 128, "128"},
        {"txtDutyCycle_7", "64", false, 64, "64"},
    };
    // One fixture serves all the cases. Each case writes into segment 1, so later cases see
    // earlier values still stored.
    test::GridFixture f(2);
    for (const auto& c : cases) {
        f.session.fineFrequency = c.fineFreq;
        // The frequency floor depends on fine mode, so both are set together. With the coarse
        // floor, 0.04 becomes 0.1; in fine mode it is kept, and 0.0015 rounds to 0.002.
        f.session.minFrequency = c.fineFreq ? FineMinFreq : CoarseMinFreq;
        f.type(c.box, c.typed);
        // Values are compared as floats, so that 1.01 and 25.3 compare equal after being stored.
        EXPECT_FLOAT_EQ(float(c.value), float(stored(f.record(1), c.box)))
            << c.box << " " << c.typed;
        EXPECT_EQ(QString(c.shown), f.box(c.box)->text()) << c.box << " " << c.typed;
    }
    // Segment 2 still matches how it was built, so the edits touched only segment 1.
    EXPECT_EQ(f.record(2).frequency,
              test::distinctSegment(2).frequency); // only the current segment
}

TEST(GridEntry, AnotherBoxOrACommandCommitsThePendingEdit) {
    test::GridFixture f(2);
    f.typeWithoutLeaving("txtAmplitude_0", "33");
    QTest::mouseClick(f.box("txtAmplitude_1"), Qt::LeftButton);
    EXPECT_EQ(33, f.record(1).amplitude[0]);
    // The clicked box becomes the edited one: amplitude index 1.
    EXPECT_EQ(FieldCode::Amplitude, f.state.editField);
    EXPECT_EQ(1, f.state.editIndex);

    // A command commits into the segment the value was typed for, before it acts.
    f.typeWithoutLeaving("txtPhase_2", "44");
    f.action("mnuInsertSeg")->trigger();
    // The phase typed for segment 1 lands there before the insert, and the insert then raises the
    // count to 3.
    EXPECT_EQ(44, f.record(1).phase[2]);
    EXPECT_EQ(3, f.session.segmentCount);

    f.typeWithoutLeaving("txtPhase_3", "55");
    f.grid.commitPendingEdit();
    // After the insert the grid edits segment 2, so a forced commit stores 55 there.
    EXPECT_EQ(55, f.record(2).phase[3]);
}

TEST(GridEntry, DoubleClicksStepThroughThePresets) {
    test::GridFixture f;
    f.load({defaultSegment('.', true)});
    QLineEdit* amplitude = f.box("txtAmplitude_0");
    QStringList seen;
    for (int i = 0; i < 5; ++i) {
        QTest::mouseDClick(amplitude, Qt::LeftButton);
        seen << amplitude->text();
        EXPECT_EQ(amplitude->text().toInt(), f.record(1).amplitude[0]);
    }
    // On a default segment, each double-click moves to the next preset: 0, 64, 128, 192, 255. The
    // stored value follows each step, and the slider panel stays closed.
    EXPECT_EQ(QStringList({"0", "64", "128", "192", "255"}), seen);
    EXPECT_FALSE(f.find<QFrame>("fraDeSlider")->isVisible());

    f.typeWithoutLeaving("txtPhase_5", "100");
    QTest::mouseDClick(f.box("txtPhase_5"), Qt::LeftButton);
    // A double-click on a box holding an uncommitted 100 moves to the next preset, 128, and stores
    // it.
    EXPECT_EQ(QString("128"), f.box("txtPhase_5")->text());
    EXPECT_EQ(128, f.record(1).phase[5]);
}

TEST(GridEntry, ToolTipsDescribeTheValues) {
    test::GridFixture f;
    f.load({defaultSegment('.', true)});
    EXPECT_EQ(QString("Frequency = 1.0Hz"), f.toolTipOf("txtFreq_7"));
    EXPECT_EQ(QString("Ending green DC Offset = 0%"), f.toolTipOf("txtDC_off_5"));
    EXPECT_EQ(QString("Starting Right Sound Volume = 100%"), f.toolTipOf("txtVolm_1"));
}

TEST(GridEntry, ChannelSwitchesEnableAndDisableTheirBoxes) {
    test::GridFixture f;
    auto* green = f.find<QCheckBox>("chkClrActv_1");
    // Green is channel 1, so its start boxes (index 1) and end boxes (index 5) are disabled, along
    // with its list; red's boxes stay enabled.
    toggle(green);
    EXPECT_EQ(0, f.record(1).channelActive[1]);
    for (const char* name : {"txtFreq_1", "txtFreq_5", "txtAmplitude_1", "txtDC_off_5",
                             "txtDutyCycle_1", "txtPhase_5"})
        EXPECT_FALSE(f.box(name)->isEnabled()) << name;
    EXPECT_FALSE(f.find<QComboBox>("Combo1_1")->isEnabled());
    EXPECT_TRUE(f.box("txtFreq_0")->isEnabled());
    toggle(green);
    // Switching a channel back on stores -1, not 1.
    EXPECT_EQ(-1, f.record(1).channelActive[1]);
    EXPECT_TRUE(f.box("txtFreq_5")->isEnabled());

    toggle(f.find<QCheckBox>("chkSndActv"));
    EXPECT_EQ(0, f.record(1).soundActive);
    for (const char* name : {"txtPitch_0", "txtPitch_3", "txtVolm_1", "txtVolm_2"})
        EXPECT_FALSE(f.box(name)->isEnabled()) << name;
    // The sound switch disables the pitch and volume boxes and the modulation list.
    EXPECT_FALSE(f.find<QComboBox>("cmboSndMod_0")->isEnabled());

    // Without the white channel its frame is hidden.
    f.session.whiteEnabled = false;
    // showSegment re-reads the white setting, which hides the fourth channel frame.
    f.editor.showSegment(1);
    EXPECT_FALSE(f.find("fraLEDctrl_3")->isVisible());
    EXPECT_TRUE(f.find("fraLEDctrl_2")->isVisible());
}

TEST(GridEntry, AClickOnAChannelsCaptionHighlightsTheWholeChannelUntilABoxIsChosen) {
    test::GridFixture f;
    auto* green = f.find<QGroupBox>("fraLEDctrl_1");
    // A click inside the frame but below its caption highlights nothing; only the click at y 4, on
    // the caption, does.
    QTest::mouseClick(green, Qt::LeftButton, {}, QPoint(20, 60)); // inside, below the caption
    EXPECT_EQ(-1, f.state.highlightChannel);
    QTest::mouseClick(green, Qt::LeftButton, {}, QPoint(20, 4));
    EXPECT_EQ(1, f.state.highlightChannel);
    EXPECT_EQ(FieldCode::None, f.state.highlightField);
    EXPECT_TRUE(green->styleSheet().contains("background-color")) << green->styleSheet().toStdString();
    EXPECT_FALSE(f.find("fraLEDctrl_0")->styleSheet().contains("background-color"));

    // Choosing a box clears the channel highlight and its background.
    QTest::mouseClick(f.box("txtPhase_4"), Qt::LeftButton);
    EXPECT_EQ(-1, f.state.highlightChannel);
    EXPECT_FALSE(green->styleSheet().contains("background-color"));
}

TEST(GridEntry, SoundModulationSetsItsBits) {
    test::GridFixture f;
    SegmentRecord r = defaultSegment('.', true);
    r.flags = 0x0003 | 0x0004 | 0x0020 | 0x0008; // left on, following blue, at 180 degrees
    f.load({r});
    auto* left = f.find<QComboBox>("cmboSndMod_0");
    EXPECT_EQ(QString("Blue"), left->currentText());
    EXPECT_EQ(QString("180 degrees"), f.box("txtSndModPhs_0")->text());

    left->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QColor(255, 192, 192), left->palette().color(QPalette::Base));
    left->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the signal is sent by hand. "None" clears the
    // follow-blue and 180-degree bits (0x0004 and 0x0020), leaving 0x0003 and 0x0008.
    emit left->activated(0); // "None"
    EXPECT_EQ(0x0003 | 0x0008, f.record(1).flags);

    auto* right = f.find<QComboBox>("cmboSndMod_1");
    right->setFocus(Qt::TabFocusReason);
    right->setCurrentIndex(2);
    emit right->activated(2); // green
    // Only bits inside 0x03C0 are compared, so the left side's bits do not affect the check for
    // the right side.
    EXPECT_EQ(0x0140, f.record(1).flags & 0x03C0);

    // A typed channel name counts when the list is left.
    left->setFocus(Qt::TabFocusReason);
    left->lineEdit()->selectAll();
    QTest::keyClicks(left->lineEdit(), "white");
    f.leave();
    // The typed "white" is committed only when focus leaves the list.
    EXPECT_EQ(0x0034, f.record(1).flags & 0x0034);

    QLineEdit* phase = f.box("txtSndModPhs_1");
    QTest::mouseClick(phase, Qt::LeftButton);
    // The click flips the shown phase at once, but the flag bit waits until the box is left.
    EXPECT_EQ(QString("180 degrees"), phase->text());
    EXPECT_EQ(0, f.record(1).flags & 0x0080); // committed on leaving
    f.leave();
    EXPECT_EQ(0x0080, f.record(1).flags & 0x0080);
    // Setting the right side's phase bit leaves the left side's 0x0008 as it was.
    EXPECT_EQ(0x0008, f.record(1).flags & 0x0008);
}

TEST(GridEntry, ClickingABoxOpensTheSliderPanelOverItsColumn) {
    test::GridFixture f(2);
    QTest::mouseClick(f.box("txtFreq_6"), Qt::LeftButton);
    auto* panel = f.find<QFrame>("fraDeSlider");
    auto* slider = f.find<QSlider>("sldrAdj");
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(1, slider->minimum());
    // The frequency slider counts tenths of a hertz from 1 to 750, so 16 stands for 1.6 Hz.
    EXPECT_EQ(750, slider->maximum());
    EXPECT_EQ(16, slider->value()); // 1.6 Hz in tenths
    EXPECT_EQ(QColor(192, 192, 255), f.box("txtFreq_6")->palette().color(QPalette::Base));
    // Box index 6 is channel 2's end, so the panel should sit within 60 pixels of that channel's
    // frame.
    const QRect column = f.find("fraLEDctrl_2")->geometry();
    EXPECT_TRUE(panel->geometry().center().x() >= column.left() - 60 &&
                panel->geometry().center().x() <= column.right() + 60);

    slider->setValue(253);
    // Moving the slider to 253 stores 25.3 Hz and shows it at once, with no need to leave the box.
    EXPECT_FLOAT_EQ(25.3f, f.record(1).frequency[6]);
    EXPECT_EQ(QString("25.3"), f.box("txtFreq_6")->text());

    QTest::mouseClick(f.box("txtPitch_2"), Qt::LeftButton);
    EXPECT_EQ(60, slider->minimum());
    EXPECT_EQ(600, slider->maximum());
    // Clicking a pitch box re-ranges the same slider to 60 through 600 and sets it to that box's
    // value.
    EXPECT_EQ(112, slider->value());
}
