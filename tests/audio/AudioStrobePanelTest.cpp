// The audio-strobe panel against simulated units with either codec.

#include "AudioRig.h"
#include "audio/AudioStrobeSetup.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Each value becomes one byte through char, so values above 127 such as 163 keep their bit pattern
// when compared with the bytes the unit received.
QByteArray frame(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

} // namespace

// The classic unit is in mode 5 once the panel's opening run has drained, and saving keeps it
// there.
TEST(AudioStrobePanel, ClassicUnitStoresGainsColoursAndNoiseFloor) {
    AudioRig rig(1105);
    ASSERT_TRUE(rig.openAndSettle());
    AudioStrobeSetup strobe(rig.context);
    strobe.toggle();
    ASSERT_TRUE(strobe.view().visible);
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(rig.unit->mode(), 5);
    // The fresh unit's block: offset 5 = 0x33 (both gains 0), colours 0x70, noise floor 16.
    EXPECT_EQ(strobe.view().gains, (std::array<int, 2>{0, 0}));
    EXPECT_EQ(strobe.view().gainRange, ClassicGainRange);
    EXPECT_EQ(strobe.view().noiseFloor, 16);
    EXPECT_EQ(colourByte(strobe.view().colours), 0x70);

    // Box k is bit k of the colour byte: 0x70 has boxes 4, 5 and 6 set, checking box 0 clears its
    // partner box 4, unchecking box 5 clears bit 5, which leaves bits 0 and 6, 0x41.
    strobe.setColourBox(0, true); // right Red clears left Red
    strobe.setColourBox(5, false);
    strobe.setGain(RightGain, 3);
    strobe.setGain(LeftGain, -4);
    strobe.setNoiseFloor(25);
    EXPECT_EQ(colourByte(strobe.view().colours), 0x41);
    strobe.saveAsDefault();
    ASSERT_TRUE(rig.drain());

    // Byte 5 takes the packed classic gains (right 3, left -4 give 0x70), byte 6 the colour byte
    // and byte 14 the noise floor.
    const QByteArray stored = rig.storedBlock();
    EXPECT_EQ(uint8_t(stored[5]), 0x70);
    EXPECT_EQ(uint8_t(stored[6]), 0x41);
    EXPECT_EQ(uint8_t(stored[14]), 25);
    EXPECT_EQ(rig.unit->mode(), 5);
    EXPECT_TRUE(rig.host.messages.empty());
    // Right line and headphone codes of gain 3, then the left ones of gain -4.
    EXPECT_EQ(rig.words(), wordList({{2, 17}, {6, 124}, {0, 24}, {4, 113}}));
    // Command 0x37 is the frame's second byte, 55; the colour frame carries 0x41 in byte 6 and the
    // noise-floor frame carries 25 there.
    const auto strobeFrames = rig.framesWithCode(0x37);
    ASSERT_EQ(strobeFrames.size(), 2u);
    EXPECT_EQ(strobeFrames[0], frame({163, 55, 9, 0, 2, 80, 0x41, 0x01, 0x76}));
    EXPECT_EQ(strobeFrames[1], frame({163, 55, 9, 0, 2, 82, 25, 0x01, 0x50}));
}

// On a core-1500 unit the gains live as gain plus 128 at offset 32 (left) and 38 (right): right 40
// becomes 168 and left 9 becomes 137.
TEST(AudioStrobePanel, Dac32UnitKeepsGainsAtOffsets32And38) {
    AudioRig rig(1500);
    ASSERT_TRUE(rig.openAndSettle());
    AudioStrobeSetup strobe(rig.context);
    strobe.toggle();
    EXPECT_EQ(strobe.view().gainRange, Dac32GainRange);
    EXPECT_EQ(strobe.view().gains, (std::array<int, 2>{6, 6})); // 0x86 with bit 7 removed
    strobe.setGain(RightGain, 40);
    strobe.setGain(LeftGain, 9);
    // test() sends the right gain with word 69 before the left one with word 52, and changes
    // nothing in flash; only saveAsDefault writes the block.
    ASSERT_TRUE(strobe.test());
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(rig.words(), wordList({{69, 168}, {52, 137}}));
    strobe.saveAsDefault();
    ASSERT_TRUE(rig.drain());
    const QByteArray stored = rig.storedBlock();
    EXPECT_EQ(uint8_t(stored[32]), 137);
    EXPECT_EQ(uint8_t(stored[38]), 168);
    EXPECT_EQ(uint8_t(stored[5]), 0x33); // the classic gains are left alone
}

// Runs without opening the port, since keepDac32GainRange works only on the panel's own state: the
// out-of-range -2 becomes 20 and 3 is kept.
TEST(AudioStrobePanel, Dac32GainRangeKeepsValuesThatFit) {
    AudioRig rig(1500);
    AudioStrobeSetup strobe(rig.context);
    strobe.setGain(RightGain, 3);
    strobe.setGain(LeftGain, -2);
    strobe.keepDac32GainRange();
    EXPECT_EQ(strobe.view().gainRange, Dac32GainRange);
    EXPECT_EQ(strobe.view().gains, (std::array<int, 2>{3, 20}));
    strobe.setGain(LeftGain, 0);
    strobe.keepDac32GainRange(); // the range is already right: nothing is touched
    EXPECT_EQ(strobe.view().gains[LeftGain], 0);
}

// The second toggle only hides the panel, so the count of received frames is the same before and
// after it.
TEST(AudioStrobePanel, OpeningTwiceHidesWithoutSending) {
    AudioRig rig(1105);
    ASSERT_TRUE(rig.openAndSettle());
    AudioStrobeSetup strobe(rig.context);
    strobe.toggle();
    ASSERT_TRUE(rig.drain());
    const auto frames = rig.unit->receivedFrames().size();
    strobe.toggle();
    EXPECT_FALSE(strobe.view().visible);
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(rig.unit->receivedFrames().size(), frames);
}

// Core 1200 is neither 1105 nor 1500: the panel still opens after the warning, and test() adds a
// second message.
TEST(AudioStrobePanel, UnknownCoreVersion) {
    AudioRig rig(1200);
    ASSERT_TRUE(rig.openAndSettle());
    AudioStrobeSetup strobe(rig.context);
    strobe.toggle();
    EXPECT_EQ(rig.host.messageTexts(), QStringList{"Unexpected Core Version number."});
    EXPECT_EQ(rig.host.messages[0].icon, Icon::Warning);
    EXPECT_TRUE(strobe.view().visible);
    strobe.test();
    EXPECT_EQ(rig.host.messageTexts().size(), 2);
}

// The port was never opened and every port prompt is answered No, so the panel stays hidden,
// test() fails and the link's block and the unit's frames stay untouched.
TEST(AudioStrobePanel, DecliningToOpenThePortChangesNothing) {
    AudioRig rig(1105);
    AudioStrobeSetup strobe(rig.context);
    const SettingsBytes block = rig.link.settingsBlock();
    rig.host.answers = {Answer::No, Answer::No, Answer::No};
    strobe.toggle();
    EXPECT_FALSE(strobe.view().visible);
    strobe.setNoiseFloor(3);
    EXPECT_FALSE(strobe.test());
    strobe.saveAsDefault();
    EXPECT_EQ(rig.link.settingsBlock(), block);
    EXPECT_TRUE(rig.unit->receivedFrames().empty());
}
