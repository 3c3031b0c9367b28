/*
 * Checks frequencyCode and scaledSegmentTime against fixed numbers at an update rate of 7812:
 * known LED and pitch codes, a top four bits that act as an exponent over the LED range with the
 * low twelve as mantissa, and segment times given as text turned into scaled tenths.
 */
#include "compiler/FrequencyCode.h"

#include <gtest/gtest.h>

using namespace quorvel;

TEST(FrequencyCode, MatchesTheUnitsTableAt7812Hz) {
    const float scale = ScaleFactors::fromUpdateRate(7812).frequencyScale;
    struct Case {
        float hz;
        FrequencyKind kind;
        int code;
    } cases[] = {
        {10.0f, FrequencyKind::Led, 0x3A7D},
        {1.0f, FrequencyKind::Led, 0x6864},
        {60.0f, FrequencyKind::Pitch, 0x4FBB},
        {440.0f, FrequencyKind::Pitch, 0x1E6B},
        {175.0f, FrequencyKind::Pitch, 0x2B78},
        {300.0f, FrequencyKind::Pitch, 0x19D5},
        // The scale is 2^18 / 8000 / 0.9765 rounded once (33.55658); rounded after each step it
        // would be 33.556583 and these would come out one higher.
        {64.95f, FrequencyKind::Led, 2179},
        {129.9f, FrequencyKind::Pitch, 10371},
        {259.8f, FrequencyKind::Pitch, 6275},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.code, frequencyCode(c.hz, scale, c.kind)) << c.hz;
}

// 75 Hz gives exponent 0 and a mantissa near 2517; 0.002 Hz gives exponent 15 with the mantissa's
// top bit set (at least 2048); 0 Hz gives code 0.
TEST(FrequencyCode, ExponentSpansTheLedRange) {
    const float scale = ScaleFactors::fromUpdateRate(7812).frequencyScale;
    const int fastest = frequencyCode(75.0f, scale, FrequencyKind::Led);
    EXPECT_EQ(0, fastest >> 12);
    EXPECT_NEAR(2517, fastest & 0xFFF, 1);
    const int slowest = frequencyCode(0.002f, scale, FrequencyKind::Led);
    EXPECT_EQ(15, slowest >> 12);
    EXPECT_GE(slowest & 0xFFF, 2048);
    EXPECT_EQ(0, frequencyCode(0.0f, scale, FrequencyKind::Led));
}

// "10:00.0" is ten minutes, 6000 tenths; the format {',', '.'} reads a comma as the decimal sign.
TEST(FrequencyCode, SegmentTimeIsScaledTenths) {
    const NumberFormat point;
    EXPECT_EQ(6000, scaledSegmentTime("10:00.0", point, 1.0f));
    EXPECT_EQ(100, scaledSegmentTime(" 0:10.0", point, 1.0f));
    EXPECT_EQ(100, scaledSegmentTime(" 0:10,0", {',', '.'}, 1.0f));
    // 6000 x 0.9765 = 5859
    EXPECT_EQ(5859, scaledSegmentTime("10:00.0", point, 7812.0f / 8000.0f));
}
