/*
 * Checks channelLight, the light of one channel at a point in its cycle, against worked cases,
 * then meanLight and lightTrace, the average and sampled light of a whole cycle. Levels are given
 * on the 0 to 255 scale, the place in the cycle as a fraction from 0 to 1, and the light as a
 * fraction from 0 to 1.
 */
#include "preview/LightWave.h"

#include "preview/LightLook.h"

#include <gtest/gtest.h>

using namespace quorvel;

// Duty 64 lights a square for 64/255, about 0.25, of the cycle, so 0.2 is lit and 0.3 is dark. At
// duty 51 (0.2 of the cycle) a sine peaks at 0.1, halfway through its duty share, and is lowest at
// 0.6, halfway through the remaining 0.8. A triangle a quarter of the way into a 128/255 duty
// share is halfway up its rise, which gives 0.75.
TEST(LightWave, ShapeDutyPhaseAmplitudeAndOffset) {
    struct Case {
        const char* what;
        Waveform waveform;
        double amplitude, dcOffset, dutyCycle, phase, cycle;
        double light;
    } cases[] = {
        {"square on", Waveform::Square, 255, 127, 64, 0, 0.2, 1},
        {"square off after its duty share", Waveform::Square, 255, 127, 64, 0, 0.3, 0},
        {"phase shifts the wave later", Waveform::Square, 255, 127, 128, 64, 0.9, 1},
        {"sine at the middle", Waveform::Sine, 255, 127, 128, 0, 0, 0.5},
        {"sine peaks halfway through its duty share", Waveform::Sine, 255, 127, 51, 0, 0.1, 1},
        {"sine at its lowest", Waveform::Sine, 255, 127, 51, 0, 0.6, 0},
        {"triangle halfway up", Waveform::Triangle, 255, 127, 128, 0, 128.0 / 255 / 4, 0.75},
        {"triangle peaks like the sine", Waveform::Triangle, 255, 127, 51, 0, 0.1, 1},
        {"user stands in as a sine", Waveform::User, 255, 127, 51, 0, 0.1, 1},
        {"half amplitude", Waveform::Square, 128, 127, 128, 0, 0.1, 128.0 / 255},
        {"offset lifts the dark half", Waveform::Square, 128, 191, 128, 0, 0.9, 0.5},
        {"offset beyond full is full", Waveform::Square, 255, 255, 128, 0, 0.1, 1},
        {"lowest offset darkens", Waveform::Square, 255, 0, 128, 0, 0.1, 1 - 127.0 / 128},
        {"no duty share: always the lower half", Waveform::Square, 255, 127, 0, 0, 0.0, 0},
        {"whole duty share: always the upper half", Waveform::Square, 255, 127, 255, 0, 0.99, 1},
    };
    // Only the fields under test are set; every other ChannelValues field keeps its default.
    for (const auto& c : cases) {
        ChannelValues v;
        v.waveform = c.waveform;
        v.amplitude = c.amplitude;
        v.dcOffset = c.dcOffset;
        v.dutyCycle = c.dutyCycle;
        v.phase = c.phase;
        EXPECT_NEAR(c.light, channelLight(v, c.cycle, SineTable::instance()), 1e-6) << c.what;
    }
}

// With duty 64 the mean is 64/255. Half amplitude lit for 128/255 of the cycle gives about 0.252,
// which is within the 0.01 tolerance of 0.25. When the channel is inactive the mean is 0 even at
// full offset.
TEST(LightLook, TheSwatchShowsTheMeanLightOfACycle) {
    struct Case {
        const char* what;
        bool active;
        Waveform waveform;
        double amplitude, dcOffset, dutyCycle;
        double mean;
    } cases[] = {
        {"square on a quarter of the time", true, Waveform::Square, 255, 127, 64, 64.0 / 255},
        {"sine of full swing", true, Waveform::Sine, 255, 127, 128, 0.5},
        {"half amplitude lit half the time", true, Waveform::Square, 128, 127, 128, 0.25},
        {"steady full light", true, Waveform::Sine, 0, 255, 128, 1},
        {"switched off", false, Waveform::Square, 255, 255, 128, 0},
    };
    for (const auto& c : cases) {
        ChannelValues v;
        v.active = c.active;
        v.waveform = c.waveform;
        v.frequency = 40;
        v.amplitude = c.amplitude;
        v.dcOffset = c.dcOffset;
        v.dutyCycle = c.dutyCycle;
        EXPECT_NEAR(c.mean, meanLight(v), 0.01) << c.what;
    }
    // The trace holds the cycles asked for, whatever the frequency: a square's two pulses.
    ChannelValues square;
    // Duty 127 is just under half the cycle, so each cycle sampled at four points reads lit, lit,
    // dark, dark.
    square.waveform = Waveform::Square;
    square.frequency = 70;
    square.amplitude = 255;
    square.dutyCycle = 127;
    // The call asks for 8 samples over 2 cycles. That is four samples per cycle, whether the
    // frequency is 70 Hz or any other.
    const std::vector<double> trace = lightTrace(square, 8, 2);
    EXPECT_EQ((std::vector<double>{1, 1, 0, 0, 1, 1, 0, 0}), trace);
}
