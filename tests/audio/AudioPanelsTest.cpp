// The set-up panels' widgets: names and captions as the unit's users know them, and the widgets
// handing actions to the set-up and mirroring what it keeps.

#include "AudioRig.h"
#include "FindWidget.h"
#include "audio/ui/AudioPart.h"
#include "audio/ui/AudioStrobePanel.h"
#include "audio/ui/ClassicCodecPanel.h"
#include "audio/ui/Dac32Panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

// The panel is built on an opened setup. Its captions and tooltips are compared verbatim,
// including spelling and double spaces.
TEST(Dac32PanelWidgets, CaptionsAndASliderTheUnitDidNotGet) {
    AudioRig rig(1500);
    Dac32Setup setup(rig.context);
    setup.open();
    Dac32Panel panel(setup);
    EXPECT_EQ(panel.objectName(), "fraDAC32");
    EXPECT_EQ(panel.title(), "Adjust DAC32 regisyers");
    EXPECT_EQ(find<QLabel>(&panel, "lblAdjDAC32_8")->text(),
              "Select which Quorvel mode these settings will affect");
    EXPECT_EQ(find<QPushButton>(&panel, "cmndDAC32_0")->toolTip(), "Reset DAC32 (pg.0 rg.1)");
    EXPECT_EQ(find<QPushButton>(&panel, "cmndDAC32_2")->text(), "Set as Quorvel Defaults");
    // The mode combo box offers seven entries.
    EXPECT_EQ(find<QComboBox>(&panel, "cmboMode2Prog")->count(), 7);
    EXPECT_EQ(find<QLineEdit>(&panel, "txtValu")->text(), "255");
    EXPECT_EQ(find<QCheckBox>(&panel, "chkLine2Out_1")->text(), "Enable LEFT  Line Bypass");

    // The port is closed and the user says no: the slider goes back to what the unit has.
    auto* slider = find<QSlider>(&panel, "sldAdjDAC32_2");
    // With the port closed, moving the slider raises a question. The queued "No" makes the slider
    // return to its earlier value and keeps the tooltip at that value's label.
    const int before = slider->value();
    rig.host.answers = {Answer::No};
    slider->setValue(before + 10);
    EXPECT_EQ(slider->value(), before);
    EXPECT_EQ(slider->toolTip(), dacVolumeLabel(2, before));

    // A refused free write turns the field light red.
    find<QLineEdit>(&panel, "txtReg")->setText("300");
    // Before Send is clicked, 300 is written both to the field and to the setup's view. After the
    // refusal, the field's style sheet carries the light red rgb(255, 192, 192).
    setup.view().registerText = "300";
    QTest::mouseClick(find<QPushButton>(&panel, "cmndSend"), Qt::LeftButton);
    EXPECT_TRUE(find<QLineEdit>(&panel, "txtReg")->styleSheet().contains("rgb(255, 192, 192)"));
}

TEST(ClassicCodecPanelWidgets, LabelsSelectAndFieldsOpenTheSlider) {
    AudioRig rig(1105);
    ClassicCodecSetup setup(rig.context);
    setup.open();
    ClassicCodecPanel panel(setup);
    // The panel is shown so that the slider's visibility after a field click can be checked.
    panel.resize(900, 500);
    panel.show();
    EXPECT_EQ(panel.title(), "codex Communication");
    EXPECT_EQ(find<QLabel>(&panel, "lblCodx_13")->text(), "Data format");
    EXPECT_EQ(find<QComboBox>(&panel, "cmboSidetone")->itemText(4), "-18 db");

    // Clicking a label selects an item in the setup: "lblCodx_14" leads to selection 7.
    QTest::mouseClick(find<QLabel>(&panel, "lblCodx_14"), Qt::LeftButton);
    EXPECT_EQ(setup.view().selection, 7);

    // Clicking the headphone field selects item 2 and reveals the sound slider. Setting the slider
    // to 12 shows "-6 dB" in that field.
    QTest::mouseClick(find<QLineEdit>(&panel, "txt_HP_0"), Qt::LeftButton);
    auto* slider = find<QSlider>(&panel, "sldrSound");
    ASSERT_TRUE(slider->isVisible());
    EXPECT_EQ(setup.view().selection, 2);
    slider->setValue(12);
    EXPECT_EQ(find<QLineEdit>(&panel, "txt_HP_0")->text(), "-6 dB");

    // A headphone "simult. L/R" box sets its partner too.
    QTest::mouseClick(find<QCheckBox>(&panel, "chkHP_2"), Qt::LeftButton);
    EXPECT_TRUE(find<QCheckBox>(&panel, "chkHP_0")->isChecked());
}

TEST(AudioStrobePanelWidgets, ColourBoxesAndRanges) {
    AudioRig rig(1500);
    AudioStrobeSetup setup(rig.context);
    AudioStrobePanel panel(setup, rig.context);
    EXPECT_EQ(panel.objectName(), "fraAS_Bal");
    EXPECT_EQ(panel.title(), "Adjust Tonaflicker Colors and Balance");
    EXPECT_EQ(find<QCheckBox>(&panel, "chkASclr_3")->text(), "xtra");
    EXPECT_EQ(find<QPushButton>(&panel, "cmdAS_bal_1")->text(), "Save as default");
    auto* gain = find<QSlider>(&panel, "sldrASgain_0");
    // Before keepDac32GainRange, the gain slider spans -4 to 3. After the setup switches range and
    // the panel refreshes, it spans 1 to 60, with a page step of 6 and a value of 20.
    EXPECT_EQ(gain->minimum(), -4);
    EXPECT_EQ(gain->maximum(), 3);
    setup.keepDac32GainRange();
    panel.refresh();
    EXPECT_EQ(gain->minimum(), 1);
    EXPECT_EQ(gain->maximum(), 60);
    EXPECT_EQ(gain->pageStep(), 6);
    EXPECT_EQ(gain->value(), 20);
    // Once the port is open, a slider move writes through to the setup. Setting 21 gives gains[0]
    // == 21 and the tooltip "-10.5 dB".
    ASSERT_TRUE(rig.openAndSettle()); // a core-1500 unit: the DAC32 gain texts
    gain->setValue(21);
    EXPECT_EQ(gain->toolTip(), "-10.5 dB");
    EXPECT_EQ(setup.view().gains[0], 21);
    auto* noise = find<QSlider>(&panel, "sldrNoiseFloor");
    EXPECT_EQ(noise->maximum(), 25);
    EXPECT_EQ(noise->pageStep(), 5);
    noise->setValue(7);
    EXPECT_EQ(noise->toolTip(), "NF = 7");

    // The panel is made visible, and the view is marked visible and refreshed, before the colour
    // boxes are clicked.
    panel.show();
    setup.view().visible = true;
    panel.refresh();
    QTest::mouseClick(find<QCheckBox>(&panel, "chkASclr_4"), Qt::LeftButton);
    QTest::mouseClick(find<QCheckBox>(&panel, "chkASclr_0"), Qt::LeftButton);
    EXPECT_FALSE(find<QCheckBox>(&panel, "chkASclr_4")->isChecked());
    // After the two clicks, box 4 ends unchecked, and the colour byte has only its lowest bit set.
    EXPECT_EQ(colourByte(setup.view().colours), 0x01);
}

TEST(AudioPartWidgets, EachSettingsBlockTheUnitSendsLoadsTheStrobePanel) {
    AudioRig rig(1500);
    QWidget window;
    AudioPart part(rig.link, rig.host, rig.slot, {}, rig.dir.path(), &window);
    ASSERT_TRUE(rig.openAndSettle());
    // `shown` is a reference to the live view, so the checks after the re-read see the updated
    // values without fetching the view again.
    const AudioStrobeView& shown = part.audioStrobe().view();
    EXPECT_EQ(shown.gainRange, Dac32GainRange);
    EXPECT_EQ(shown.gains, (std::array<int, 2>{6, 6}));
    EXPECT_EQ(shown.noiseFloor, 16);

    // The block changed on the unit and is read again.
    QByteArray block = rig.storedBlock();
    // The stored block is changed at bytes 14 and 38 and written back to the simulated flash at
    // 0x2A00. Re-querying and draining then make the panel load the new block: noise floor 9,
    // first gain 30, and the other gain still 6.
    block[14] = char(9);         // noise floor
    block[38] = char(0x80 + 30); // right gain
    rig.unit->flash().poke(0x2A00, block);
    rig.link.showVersionAndQuery(true);
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(shown.noiseFloor, 9);
    EXPECT_EQ(shown.gains, (std::array<int, 2>{30, 6}));
}
