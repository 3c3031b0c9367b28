// The classic codec panel against a simulated core-1105 unit.

#include "AudioRig.h"
#include "audio/ClassicCodecSetup.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Each test starts with the port open on a unit that reports core 1105 and the panel already open.
class ClassicCodecPanel : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(rig.openAndSettle());
        ASSERT_EQ(rig.link.unitVersion(), 1105);
        codec.open();
    }
    AudioRig rig{1105};
    ClassicCodecSetup codec{rig.context};
};

} // namespace

// The right headphone is selection 3: its slider runs from 0 to 79, and 0 dB sits at position 6.
// Position 12 reads -6 dB, which goes out as 0x73 in word 6, register 3 times two.
TEST_F(ClassicCodecPanel, HeadphoneFieldSetBySliderGoesOutAsItsWord) {
    codec.clickValueField(SoundField::RightHeadphone);
    EXPECT_EQ(codec.view().selection, 3);
    EXPECT_TRUE(codec.view().sliderVisible);
    EXPECT_EQ(codec.view().sliderMaximum, 79);
    EXPECT_EQ(codec.view().sliderValue, 6); // "0 dB"
    codec.moveSoundSlider(12);
    EXPECT_EQ(codec.view().controls.headphoneText[1], "-6 dB");
    ASSERT_TRUE(codec.send());
    EXPECT_FALSE(codec.view().sliderVisible);
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(rig.words(), wordList({{6, 0x73}}));
    EXPECT_EQ(rig.unit->codec().classicRegister(3), 0x73);
}

// The first byte of each word is the register number times two, so shifting it right by one gives
// back 0 to 9 in order.
TEST_F(ClassicCodecPanel, SendAllSendsRegistersZeroToNineInOrder) {
    codec.setLineBox(1, true);      // left line mute
    codec.setHeadphoneBox(2, true); // "simult. L/R" of the right headphone sets both
    EXPECT_TRUE(codec.view().controls.headphone[0]);
    codec.view().controls.reset = true; // never part of send-all
    codec.clickLabel(12);               // "De-emphasis" selects register 5
    EXPECT_EQ(codec.view().selection, 5);
    codec.sendAll();
    ASSERT_TRUE(rig.drain());
    const auto words = rig.words();
    ASSERT_EQ(words.size(), 10u);
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(words[r].first >> 1, r) << "word " << r;
    // Left line at 0 dB is 23, and the mute box adds 128. Simultaneous sets bit 0 of both
    // headphone words, 5 and 7, which carry the 0 dB code 121.
    EXPECT_EQ(words[0], (CodecWordRecord{0, 128 + 23}));
    EXPECT_EQ(words[2], (CodecWordRecord{5, 121}));
    EXPECT_EQ(words[3], (CodecWordRecord{7, 121}));
    // Send-all leaves the selection as it was, and the checked reset box sends no reset.
    EXPECT_EQ(codec.view().selection, 5);
    EXPECT_EQ(rig.unit->codec().resets(), 0);
}

// Label 10 selects the reset register, which send() refuses until the box is checked; then it
// sends word 30 with value 0 and the codec counts one reset.
TEST_F(ClassicCodecPanel, ResetGoesOnlyWhileChecked) {
    codec.clickLabel(10);
    EXPECT_FALSE(codec.send());
    codec.view().controls.reset = true;
    EXPECT_TRUE(codec.send());
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(rig.words(), wordList({{30, 0}}));
    EXPECT_EQ(rig.unit->codec().resets(), 1);
}

// The unreadable right line text is refused, and send-all then sends no word at all, not even for
// the other registers.
TEST_F(ClassicCodecPanel, AFieldWithoutANumberStopsTheSend) {
    codec.view().controls.lineText[1] = "loud";
    codec.selectRegister(1);
    EXPECT_FALSE(codec.send());
    EXPECT_TRUE(codec.view().fieldRefused[1]);
    codec.sendAll();
    ASSERT_TRUE(rig.drain());
    EXPECT_TRUE(rig.words().empty());
    // Moving the slider over the field puts a number back.
    codec.clickValueField(SoundField::RightLine);
    codec.moveSoundSlider(8);
    EXPECT_FALSE(codec.view().fieldRefused[1]);
    EXPECT_TRUE(codec.send());
}

// With no port open, each No answer ends a command; send() and sendAll() show one message each and
// no frame goes out.
TEST(ClassicCodecPanelClosedPort, DecliningToOpenThePortSendsNothing) {
    AudioRig rig(1105);
    ClassicCodecSetup codec(rig.context);
    rig.host.answers = {Answer::No, Answer::No};
    EXPECT_FALSE(codec.send());
    codec.sendAll();
    EXPECT_EQ(rig.host.messages.size(), 2u);
    EXPECT_TRUE(rig.unit->receivedFrames().empty());
}
