// The two biofeedback windows' widgets.

#include "audio/AudioRig.h"
#include "audio/FindWidget.h"
#include "biofeedback/ui/BioSegmentWindow.h"
#include "biofeedback/ui/BiofeedbackPart.h"
#include "biofeedback/ui/BiofeedbackSetupWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

TEST(BiofeedbackSetupWindowWidgets, SlidersLabelsAndClosing) {
    // Byte 9 is red minimum brightness. Opening the setup lowers it to the maximum of 0 before the
    // window is built, so its slider reads 0 and the byte is rewritten.
    AudioRig rig(1500);
    rig.settings.bioRanges[9] = 200; // red minimum brightness above its maximum (0)
    BiofeedbackSetup setup(rig.context, rig.settings);
    setup.open();
    BiofeedbackSetupWindow window(setup);
    EXPECT_EQ(window.windowTitle(), "Lumaflare Setup");
    EXPECT_TRUE(window.isModal());
    EXPECT_EQ(find<QPushButton>(&window, "Command1")->text(), "Program Lumaflare Defaults");
    EXPECT_EQ(find<QSlider>(&window, "sldrMinBrite_0")->value(), 0);
    EXPECT_EQ(rig.settings.bioRanges[9], 0);
    // Red maximum frequency 0 is raised to 1 on opening and shown as 00.25 Hz.
    EXPECT_EQ(find<QLabel>(&window, "lblMaxFreq_0")->text(), "00.25 Hz");

    find<QSlider>(&window, "sldrMaxFreq_1")->setValue(255);
    EXPECT_EQ(find<QLabel>(&window, "lblMaxFreq_1")->text(), "63.75 Hz");
    // Moving blue minimum duty cycle to 70 pushes its maximum up to 70 and relabels it.
    find<QSlider>(&window, "sldrMinDutyCycle_2")->setValue(70);
    EXPECT_EQ(find<QSlider>(&window, "sldrMaxDutyCycle_2")->value(), 70);
    EXPECT_EQ(find<QLabel>(&window, "lblMaxDoot_2")->text(), "70%");

    auto* list = find<QComboBox>(&window, "cmboColorChange");
    // The colour list stays disabled until the colour-change box is ticked.
    EXPECT_FALSE(list->isEnabled());
    window.show();
    QTest::mouseClick(find<QCheckBox>(&window, "chkColorChange"), Qt::LeftButton);
    EXPECT_TRUE(list->isEnabled());
    // Closing with no colour entry chosen takes the first entry, so byte 18 becomes 1.
    QTest::mouseClick(find<QPushButton>(&window, "Command2"), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(rig.settings.bioRanges[18], 1);
}

TEST(BioSegmentWindowWidgets, MarkersTakeTheSelectorsChoice) {
    BioSegmentForm form;
    form.open(false, {"None", "Red", "Green", "Blue"});
    BioSegmentWindow window(form);
    SegmentView segment;
    // LED row 0, index 5 fills txtFreq_5, and pitch 1 fills txtPitch_1.
    segment.led[0][5] = "12.5";
    segment.pitch[1] = "220";
    window.refresh();
    window.showSegment(segment);
    window.resize(1000, 700);
    window.show();
    EXPECT_EQ(window.objectName(), "frmBioSeg");
    EXPECT_TRUE(window.isModal());
    EXPECT_EQ(find<QLineEdit>(&window, "txtFreq_5")->text(), "12.5");
    EXPECT_EQ(find<QLineEdit>(&window, "txtPitch_1")->text(), "220");
    // With the form opened without the white channel, the test expects the fourth LED group to be
    // hidden.
    EXPECT_FALSE(find<QGroupBox>(&window, "fraLEDctrl_3")->isVisible());
    EXPECT_EQ(find<QPushButton>(&window, "cmndAdd")->text(), "Insert into Session");

    QTest::mouseClick(find<QLabel>(&window, "Label4_8"), Qt::LeftButton);
    auto* selector = find<QComboBox>(&window, "cmboSensrCtrl");
    ASSERT_TRUE(selector->isVisible());
    // rgb(192, 255, 192) is 0xC0FFC0, the tint selectorTint gives for index 11.
    EXPECT_TRUE(selector->styleSheet().contains("rgb(192, 255, 192)")); // green row
    selector->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so the test emits it as a user's choice would; the
    // marker then reads "#2" and the selector hides.
    emit selector->activated(2);
    EXPECT_EQ(find<QLabel>(&window, "Label4_8")->text(), "#2");
    EXPECT_FALSE(selector->isVisible());

    // Clicking sensitivity field 0 shows the shared slider, and its value is expected in field 3
    // as well.
    QTest::mouseClick(find<QLineEdit>(&window, "txtSnsrSens_0"), Qt::LeftButton);
    auto* slider = find<QSlider>(&window, "sldrSnsrSens");
    ASSERT_TRUE(slider->isVisible());
    slider->setValue(33);
    EXPECT_EQ(find<QLineEdit>(&window, "txtSnsrSens_3")->text(), "33");
}

TEST(BiofeedbackPartWidgets, EachSettingsBlockOfACore1500UnitLoadsTheRanges) {
    // Runs the same steps for a core-1500 and a core-1105 unit; only the first is expected to load
    // ranges from its settings block.
    for (const int core : {1500, 1105}) {
        AudioRig rig(core);
        rig.settings.bioRanges.fill(7);
        QWidget window;
        EditorState editor;
        BiofeedbackPart part(
            rig.context, rig.settings, editor, [] { return false; }, &window);
        // Lays a block over a 0xFF-filled settings array and loads it over a copy of the current
        // ranges, so index 18, which the block does not hold, compares equal.
        const auto rangesOf = [&](const QByteArray& block) {
            SettingsBytes bytes;
            bytes.fill(0xFF);
            std::copy(block.begin(), block.end(), bytes.begin());
            BioRangeBytesArray ranges = rig.settings.bioRanges;
            loadRangesFromBlock(bytes, ranges);
            return ranges;
        };
        const BioRangeBytesArray before = rig.settings.bioRanges;
        QByteArray block = rig.storedBlock();
        // Offsets 15 to 34 get 3 × offset (45 to 102), so each loaded value can be told apart.
        for (int i = 15; i <= 34; ++i)
            block[i] = char(i * 3);
        rig.unit->flash().poke(0x2A00, block);
        ASSERT_TRUE(rig.openAndSettle());
        EXPECT_EQ(rig.settings.bioRanges, core == 1500 ? rangesOf(block) : before) << core;

        // The block changed on the unit and is read again.
        block[20] = char(250);
        block[34] = char(4);
        rig.unit->flash().poke(0x2A00, block);
        // Asks the unit for its version and settings again so that the changed block is read.
        rig.link.showVersionAndQuery(true);
        ASSERT_TRUE(rig.drain());
        EXPECT_EQ(rig.settings.bioRanges, core == 1500 ? rangesOf(block) : before) << core;
    }
}
