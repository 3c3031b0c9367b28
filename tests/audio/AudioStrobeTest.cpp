/*
 * Checks the audio-strobe helpers on their own, with no link or unit. The colour boxes become a
 * colour byte one bit per box, and checking a box clears its left/right partner. Colour and
 * noise-floor values become strobe messages, and gains become codec words: four for the classic
 * codec and two for the DAC32. The tests also check where each core keeps the gains in the
 * settings block and how the slider texts read.
 */
#include "audio/AudioStrobe.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

using Boxes = std::array<bool, ColourBoxes>;

// Same byte packing as the panel test, so message bytes can be written as plain numbers.
QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

} // namespace

// Box k sets bit k: box 0 gives 0x01, box 6 gives 0x40, and box 3 adds 0x08, making 0x49.
TEST(AudioStrobe, ColourByte) {
    EXPECT_EQ(colourByte(Boxes{}), 0);
    Boxes boxes{};
    checkColourBox(boxes, 0, true); // right Red
    checkColourBox(boxes, 6, true); // left Blue
    EXPECT_EQ(colourByte(boxes), 0x41);
    checkColourBox(boxes, 3, true); // "xtra" is bit 3 and has no partner
    EXPECT_EQ(colourByte(boxes), 0x49);
}

// Boxes k and k+4 (k from 0 to 2) are partners: the later check wins, so checking 4 and then 0
// leaves only 0.
TEST(AudioStrobe, AColourIsDrivenByOneChannelAtMost) {
    struct Case {
        int checkedFirst;
        int checkedThen;
        int cleared;
    };
    const Case cases[] = {{4, 0, 4}, {0, 4, 0}, {5, 1, 5}, {1, 5, 1}, {6, 2, 6}, {2, 6, 2}};
    for (const Case& c : cases) {
        Boxes boxes{};
        checkColourBox(boxes, c.checkedFirst, true);
        checkColourBox(boxes, c.checkedThen, true);
        EXPECT_FALSE(boxes[c.cleared]) << c.checkedFirst << " then " << c.checkedThen;
        EXPECT_TRUE(boxes[c.checkedThen]);
    }
    // Clearing a box leaves its partner alone.
    Boxes boxes{};
    checkColourBox(boxes, 4, true);
    checkColourBox(boxes, 0, false);
    EXPECT_TRUE(boxes[4]);
}

TEST(AudioStrobe, ColourAndNoiseFloorMessages) {
    EXPECT_EQ(colourMessage(0x41).bytes(), bytesOf({163, 55, 9, 0, 2, 80, 0x41, 0x01, 0x76}));
    EXPECT_EQ(noiseFloorMessage(25).bytes(), bytesOf({163, 55, 9, 0, 2, 82, 25, 0x01, 0x50}));
}

TEST(AudioStrobe, ClassicGainCodes) {
    struct Case {
        int gain;
        int line;
        int headphone;
    };
    // From -4 to 3 the line code falls by one per step, from 24 to 17. Out-of-range gains 4, -5
    // and 20 get the same pair as -1, (21, 118).
    const Case cases[] = {{-4, 24, 113}, {-3, 23, 115}, {-2, 22, 116}, {-1, 21, 118},
                          {0, 20, 119},  {1, 19, 121},  {2, 18, 122},  {3, 17, 124},
                          {4, 21, 118},  {-5, 21, 118}, {20, 21, 118}};
    for (const Case& c : cases)
        EXPECT_EQ(classicGainCodes(c.gain), (CodecWord{uint8_t(c.line), uint8_t(c.headphone)}))
            << "gain " << c.gain;
    using W = std::vector<CodecWord>;
    // The classic words go right line, right headphone, left line, left headphone. The DAC32 words
    // are right (69) then left (52), each gain plus 128.
    EXPECT_EQ(classicGainWords(3, -4), (W{{2, 17}, {6, 124}, {0, 24}, {4, 113}}));
    EXPECT_EQ(dac32GainWords(20, 7), (W{{69, 148}, {52, 135}}));
}

// Each core writes only its own bytes: the 1105 store leaves byte 32 at 0xFF, and the 1500 store
// leaves byte 5 at 0x34.
TEST(AudioStrobe, GainsInTheSettingsBlock) {
    SettingsBytes block;
    block.fill(0xFF);
    storeGains(block, 1105, 3, -4);
    EXPECT_EQ(block[5], 0x70);
    EXPECT_EQ(block[32], 0xFF);
    EXPECT_EQ(gainsFromBlock(block, 1105), (std::array<int, 2>{3, -4}));
    storeGains(block, 1105, -1, 0);
    EXPECT_EQ(block[5], 0x34);

    storeGains(block, 1500, 20, 7);
    EXPECT_EQ(block[38], 148);
    EXPECT_EQ(block[32], 135);
    EXPECT_EQ(block[5], 0x34);
    EXPECT_EQ(gainsFromBlock(block, 1500), (std::array<int, 2>{20, 7}));
}

TEST(AudioStrobe, SliderTexts) {
    EXPECT_EQ(gainText(20, 1500), "-10 dB");
    EXPECT_EQ(gainText(7, 1500), "-3.5 dB");
    EXPECT_EQ(gainText(3, 1105), "-4");
    EXPECT_EQ(gainText(-4, 1105), "3");
    EXPECT_EQ(noiseFloorTip(12), "NF = 12");
}
