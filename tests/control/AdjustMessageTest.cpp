// "Send highlighted info": the value of each parameter and the Adjust frame.

#include "control/AdjustMessage.h"

#include "editor/SegmentView.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Only the minimum frequency and the frequency scale are set on an otherwise default AdjustLimits.
// Tests pass another scale to reach a particular rounding case.
AdjustLimits limits(float frequencyScale = 33.5566f) {
    AdjustLimits l;
    l.minFrequency = 0.1f;
    l.frequencyScale = frequencyScale;
    return l;
}

// Gives the value that would be sent for a box, or -1 when adjustValue produced none, so one
// EXPECT_EQ covers both outcomes.
int valueOf(FieldCode f, const QString& text, int listIndex = 0) {
    return adjustValue(f, text, listIndex, limits()).value.value_or(-1);
}

} // namespace

TEST(AdjustValue, EachParameterFromItsBox) {
    EXPECT_EQ(valueOf(FieldCode::Frequency, "10"), 0x3A7D);
    EXPECT_EQ(valueOf(FieldCode::Frequency, "1"), 0x6864);
    EXPECT_EQ(valueOf(FieldCode::Pitch, "440"), 0x1E6B);
    EXPECT_EQ(valueOf(FieldCode::Pitch, "60"), 0x4FBB);
    EXPECT_EQ(valueOf(FieldCode::Amplitude, "200"), 200);
    EXPECT_EQ(valueOf(FieldCode::DcOffset, "47"), 47);
    // Duty cycle goes out complemented: 255 - 100 = 155, the same rule that gives -45 for 300
    // below.
    EXPECT_EQ(valueOf(FieldCode::DutyCycle, "100"), 155);
    EXPECT_EQ(valueOf(FieldCode::Phase, "128"), 128);
    EXPECT_EQ(valueOf(FieldCode::Volume, "48"), 48);
    // A waveform comes from the list index, not the text, so an empty text still gives 2.
    EXPECT_EQ(valueOf(FieldCode::Waveform, "", 2), 2);
}

// Where rounding the mantissa reaches 4096 the code steps its exponent down, as the compiler's
// does: the code never has a 13-bit mantissa.
TEST(AdjustValue, FrequencyRoundingUpToTheNextPowerOfTwoKeepsATwelveBitMantissa) {
    const AdjustValue v = adjustValue(FieldCode::Frequency, "62.4969", 0, limits(32.768f));
    ASSERT_TRUE(v.value);
    EXPECT_EQ(*v.value, 0x0800); // mantissa 2048, exponent 0; not 4096 + 4096 * 1
}

TEST(AdjustValue, FrequencyAndPitchAreBroughtWithinTheirLimits) {
    const AdjustValue pitch = adjustValue(FieldCode::Pitch, "700", 0, limits());
    // An out-of-range pitch or frequency comes back with a corrected box text and the value of
    // that text. An in-range value carries no correctedText.
    ASSERT_TRUE(pitch.correctedText);
    EXPECT_EQ(*pitch.correctedText, pitchText(600, NumberFormat{}));
    EXPECT_EQ(pitch.value, adjustValue(FieldCode::Pitch, "600", 0, limits()).value);

    const AdjustValue low = adjustValue(FieldCode::Frequency, "0.01", 0, limits());
    ASSERT_TRUE(low.correctedText);
    EXPECT_EQ(*low.correctedText, frequencyText(0.1f, NumberFormat{}));
    EXPECT_EQ(low.value, adjustValue(FieldCode::Frequency, "0.1", 0, limits()).value);

    EXPECT_FALSE(adjustValue(FieldCode::Frequency, "75", 0, limits()).correctedText);
}

TEST(AdjustValue, ValuesOutsideSixteenBitsAreReportedNotSent) {
    const AdjustValue big = adjustValue(FieldCode::Amplitude, "70000", 0, limits());
    EXPECT_FALSE(big.value);
    // The problem text shows the value in hex: 70000 is 0x11170, above 0xFFFF, so no value is
    // returned.
    EXPECT_EQ(big.problem, "Calculated value (11170) > FFFF. ");
    const AdjustValue negative = adjustValue(FieldCode::DutyCycle, "300", 0, limits());
    EXPECT_FALSE(negative.value);
    EXPECT_EQ(negative.problem, "Calculated value (-45) < 0. ");
}

TEST(AdjustMessage, ParameterAndChannelShareOneByte) {
    // The frame is A3, code 30, length 8, three payload bytes and a two-byte sum of the bytes
    // before it: a3+30+08+63+1e+6b = 0x1C7.
    EXPECT_EQ(adjustMessage(FieldCode::Pitch, 3, 0x1E6B).bytes().toHex(), "a33008631e6b01c7");
    EXPECT_EQ(adjustMessage(FieldCode::Frequency, 6, 0x3A7D).bytes().toHex(), "a33008023a7d0194");
}
