/*
 * Checks classicWord, which turns the classic panel's controls and a selection from 0 to 10 into
 * an optional codec word or a refused field. It also checks the helpers that convert field text to
 * and from slider positions, and the map from labels to selections. A word's first byte is the
 * register number times two, with bit 0 taken by simultaneous and by the sidetone's bit 8. Some
 * controls with no value get one set while their word is built.
 */
#include "audio/ClassicCodec.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// A missing word fails the expectation and returns 0xEE bytes, so the comparison that follows
// fails visibly instead of reading an empty optional.
CodecWord wordOf(ClassicCodecControls& c, int selection) {
    const ClassicWordResult r = classicWord(c, selection);
    EXPECT_TRUE(r.word.has_value()) << "selection " << selection;
    return r.word.value_or(CodecWord{0xEE, 0xEE});
}

} // namespace

TEST(ClassicCodec, LineAndHeadphoneWords) {
    struct Case {
        int selection;
        const char* text;
        bool simultaneous;
        bool second; // mute for the line inputs, zero-cross detect for the headphones
        CodecWord word;
    };
    // Line codes step 1.5 dB from 31 at 12 dB down to 0 at -34.5 dB and clamp outside that range.
    // Headphone codes step 1 dB from 127 at 6 dB down to 48 at -73 dB. Mute or zero-cross adds
    // 128.
    const Case cases[] = {
        {0, "0 dB", false, false, {0, 23}},         {0, "12 dB", false, false, {0, 31}},
        {0, "20 dB", false, false, {0, 31}},        {1, "-34.5 dB", false, false, {2, 0}},
        {1, "-50 dB", false, false, {2, 0}},        {1, "10.5 dB", true, false, {3, 30}},
        {0, "-1.5 dB", false, true, {0, 128 + 22}}, {2, "-6 dB", false, false, {4, 0x73}},
        {3, "6 dB", false, false, {6, 127}},        {3, "-73 dB", false, false, {6, 48}},
        {2, "-90 dB", false, false, {4, 48}},       {2, "0 dB", true, true, {5, 128 + 121}},
    };
    for (const Case& c : cases) {
        ClassicCodecControls controls;
        // Selections 0 and 1 are the lines and 2 and 3 the headphones; each field owns two boxes,
        // simultaneous at 2k and the second box at 2k+1.
        if (c.selection < 2) {
            controls.lineText[c.selection] = c.text;
            controls.line[2 * c.selection] = c.simultaneous;
            controls.line[2 * c.selection + 1] = c.second;
        } else {
            controls.headphoneText[c.selection - 2] = c.text;
            controls.headphone[2 * (c.selection - 2)] = c.simultaneous;
            controls.headphone[2 * (c.selection - 2) + 1] = c.second;
        }
        EXPECT_EQ(wordOf(controls, c.selection), c.word) << c.selection << " " << c.text;
    }
}

TEST(ClassicCodec, ControlRegisterWords) {
    ClassicCodecControls c;
    // Lists with no selection count as their first entry and are set to it.
    EXPECT_EQ(wordOf(c, 4), (CodecWord{9, 32})); // sidetone "0 db": bit 8 and 32
    EXPECT_EQ(c.sidetone, 0);
    c.sidetone = 3;
    // Sidetone 3 gives 160, and the checked path boxes 0, 2 and 4 add bits 1, 4 and 16.
    c.analogPath = {true, false, true, false, true};
    EXPECT_EQ(wordOf(c, 4), (CodecWord{8, 160 + 1 + 4 + 16}));
    c.sidetone = 5;
    c.analogPath = {};
    EXPECT_EQ(wordOf(c, 4), (CodecWord{8, 0}));

    EXPECT_EQ(wordOf(c, 5), (CodecWord{10, 0}));
    EXPECT_EQ(c.deEmphasis, 0);
    // De-emphasis 3 gives 6, and the two digital path boxes add 1 and 8.
    c.deEmphasis = 3;
    c.digitalPath = {true, true};
    EXPECT_EQ(wordOf(c, 5), (CodecWord{10, 6 + 8 + 1}));

    // Power control sets a bit for every part that is switched off.
    EXPECT_EQ(wordOf(c, 6), (CodecWord{12, 0}));
    // Only the first and last parts are off, so bits 0 and 7 are set, 0x81.
    c.powered = {false, true, true, true, true, true, true, false};
    EXPECT_EQ(wordOf(c, 6), (CodecWord{12, 0x81}));

    c.interfaceFormat = {2, 3};
    c.interfaceFlags = {true, false, true};
    EXPECT_EQ(wordOf(c, 7), (CodecWord{14, 2 + 12 + 16 + 64}));

    c.sampleRateFlags = {true, true, true};
    // Sample rate text 15 is the slider's maximum and passes; 16 is refused.
    c.sampleRateText = "15";
    c.clockMode = 1;
    EXPECT_EQ(wordOf(c, 8), (CodecWord{16, 128 + 64 + 60 + 2 + 1}));
    c.sampleRateText = "16";
    EXPECT_TRUE(classicWord(c, 8).fieldRefused);

    EXPECT_EQ(wordOf(c, 9), (CodecWord{18, 0}));
    // Activate is bit 0 of register 9, sent as word 18.
    c.activate = true;
    EXPECT_EQ(wordOf(c, 9), (CodecWord{18, 1}));

    // The reset register (15) goes only while "Reset Codex" is checked.
    EXPECT_FALSE(classicWord(c, 10).word.has_value());
    EXPECT_FALSE(classicWord(c, 10).fieldRefused);
    c.reset = true;
    EXPECT_EQ(wordOf(c, 10), (CodecWord{30, 0}));
}

// Text with no number is refused and gives no word; an empty text is refused as well.
TEST(ClassicCodec, UnreadableFieldIsRefused) {
    ClassicCodecControls c;
    c.lineText[0] = "loud";
    EXPECT_TRUE(classicWord(c, 0).fieldRefused);
    EXPECT_FALSE(classicWord(c, 0).word.has_value());
    c.headphoneText[1] = "";
    EXPECT_TRUE(classicWord(c, 3).fieldRefused);
    // decibelsOf accepts a leading plus and a comma as the decimal point.
    EXPECT_EQ(decibelsOf("+3 dB"), 3.0);
    EXPECT_EQ(decibelsOf("-1,5 dB"), -1.5);
}

TEST(ClassicCodec, SoundSliderTexts) {
    struct Case {
        SoundField field;
        int position;
        const char* text;
    };
    // Position 0 is the loudest value: 12 dB for a line, where 8 steps of 1.5 dB reach 0 dB, and 6
    // dB for a headphone, where 12 one-dB steps reach -6 dB.
    const Case cases[] = {
        {SoundField::LeftLine, 0, "12 dB"},         {SoundField::LeftLine, 1, "10.5 dB"},
        {SoundField::RightLine, 8, "0 dB"},         {SoundField::RightLine, 31, "-34.5 dB"},
        {SoundField::LeftHeadphone, 0, "6 dB"},     {SoundField::RightHeadphone, 12, "-6 dB"},
        {SoundField::RightHeadphone, 79, "-73 dB"}, {SoundField::SampleRate, 15, "15"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(soundFieldText(c.field, c.position), c.text);
        // The slider opens where the field's text puts it.
        EXPECT_EQ(soundSliderPosition(c.field, c.text), c.position) << c.text;
    }
    // Text past either end clamps the slider: 40 dB goes to 0, and 99 goes to the sample-rate
    // maximum, 15.
    EXPECT_EQ(soundSliderPosition(SoundField::LeftLine, "40 dB"), 0);
    EXPECT_EQ(soundSliderPosition(SoundField::SampleRate, "99"), 15);
    EXPECT_EQ(soundSliderRange(SoundField::LeftHeadphone).maximum, 79);
    EXPECT_EQ(soundSliderRange(SoundField::RightLine).maximum, 31);
    EXPECT_EQ(soundSliderRange(SoundField::SampleRate).maximum, 15);
}

TEST(ClassicCodec, LabelsSelectRegisters) {
    // Labels 0 to 10 select their own register; labels 11 to 14 select 4, 5, 7 and 7 again.
    const int expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 4, 5, 7, 7};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(labelSelection(i), expected[i]) << "label " << i;
}
