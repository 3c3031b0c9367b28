/*
 * Renders sessions through SessionSynth and measures the output with toneAmplitude. It checks each
 * side's pitch and volume, silence while the sound is off, volume that follows a channel's square
 * wave, tone and light phase carried across segment boundaries, the same sound from any block
 * size, loops and seeks, a session edited during play, the lights at each position, and total
 * length at several rates.
 */
#include "CompilerTestSupport.h"
#include "PreviewTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace quorvel;
using test::soundSegment;
using test::toneAmplitude;

namespace {

constexpr int Rate = DefaultSampleRate;

// Rounds to the nearest frame, so a duration becomes the same frame count wherever it is used.
int frames(double seconds) {
    return static_cast<int>(std::lround(seconds * Rate));
}

// The largest step from one sample to the next.
double largestStep(const std::vector<float>& x) {
    double step = 0;
    for (size_t i = 1; i < x.size(); ++i)
        step = std::max(step, double(std::abs(x[i] - x[i - 1])));
    return step;
}

// What a sine of `hz` at full scale can move in one frame.
double stepOfTone(double hz) {
    // Largest slope of a unit sine per frame. At 48000 Hz, 600 Hz gives about 0.0785.
    return 2 * M_PI * hz / Rate;
}

// left and right hold SegmentFlag bits, which are added to the record's flags.
SegmentRecord modulatedBy(SegmentRecord r, uint16_t left, uint16_t right) {
    r.flags |= left | right;
    return r;
}

} // namespace

TEST(SessionSynth, EachSideSoundsAtItsPitchWithItsVolume) {
    SegmentRecord r = soundSegment(1, 10, 200);
    // Indices 1 and 3 are the right side's start and end values, beside the left side's 0 and 2.
    r.pitch[1] = r.pitch[3] = 330;
    r.volume[1] = r.volume[3] = 128;
    SessionSynth synth(test::previewOf({r}));
    const auto out = test::renderFrames(synth, frames(1.0));
    // From 0.1 s to 0.9 s there are 0.8 × 200 = 160 and 0.8 × 330 = 264 whole cycles, so Goertzel
    // reads each tone without leakage.
    const int from = frames(0.1), count = frames(0.8); // whole cycles of both tones
    const double left = toneAmplitude(out.left, from, count, 200, Rate);
    const double right = toneAmplitude(out.right, from, count, 330, Rate);
    EXPECT_NEAR(1.0, left, 1e-3);
    EXPECT_NEAR(128.0 / 255.0, right / left, 1e-4);
    EXPECT_NEAR(0, toneAmplitude(out.left, from, count, 330, Rate), 1e-3);
    EXPECT_NEAR(0, toneAmplitude(out.right, from, count, 200, Rate), 1e-3);
}

TEST(SessionSynth, SilentWhileTheSoundIsOff) {
    SegmentRecord off = soundSegment(2, 5, 200);
    off.soundActive = 0;
    SessionSynth synth(test::previewOf({soundSegment(1, 5, 200), off, soundSegment(3, 5, 200)}));
    const auto out = test::renderFrames(synth, frames(1.5));
    for (const auto* side : {&out.left, &out.right}) {
        // Within a millisecond of the switch the sound is gone, and stays gone to the next one.
        for (int i = frames(0.5) + frames(0.001); i < frames(1.0); ++i)
            ASSERT_EQ(0.0f, (*side)[i]) << i;
        // Windows of 0.1 to 0.4 s in the first segment and 1.1 to 1.4 s in the third lie away from
        // the switches, so full volume is expected there.
        EXPECT_NEAR(1.0, toneAmplitude(*side, frames(0.1), frames(0.3), 200, Rate), 1e-3);
        EXPECT_NEAR(1.0, toneAmplitude(*side, frames(1.1), frames(0.3), 200, Rate), 1e-3);
    }
}

TEST(SessionSynth, ModulatedVolumeFollowsTheChannelsSquareWave) {
    // Red flickers as a square at 2 Hz, on for the first half of every half second. The left
    // side follows it, the right side follows it at 180 degrees.
    SegmentRecord r = modulatedBy(soundSegment(1, 20, 200), SegmentFlag::LeftModOn,
                                  SegmentFlag::RightModOn | SegmentFlag::RightModPhase180);
    // At 2 Hz with duty 128, about half, red is on for roughly the first 0.25 s of every 0.5 s.
    r.frequency[0] = r.frequency[4] = 2;
    r.dutyCycle[0] = r.dutyCycle[4] = 128;
    SessionSynth synth(test::previewOf({r}));
    const auto out = test::renderFrames(synth, frames(2.0));
    for (int quarter = 0; quarter < 8; ++quarter) {
        // Each window covers the middle 0.15 s of a quarter, keeping clear of both square edges.
        const int from = frames(quarter * 0.25 + 0.05), count = frames(0.15);
        const double on = quarter % 2 == 0 ? 1.0 : 0.0;
        EXPECT_NEAR(on, toneAmplitude(out.left, from, count, 200, Rate), 1e-3) << quarter;
        EXPECT_NEAR(1 - on, toneAmplitude(out.right, from, count, 200, Rate), 1e-3) << quarter;
    }
}

TEST(SessionSynth, TheToneRunsOnThroughASegmentBoundary) {
    // The first segment ends a quarter of the way through a cycle, at the top of the wave.
    SessionSynth whole(test::previewOf({soundSegment(1, 10, 200.25f), soundSegment(2, 10, 600)}));
    // 200.25 Hz for 1 s is 200.25 cycles, so the tone meets the boundary at a peak. A phase reset
    // there would jump by up to 1, more than any 600 Hz step.
    const auto once = test::renderFrames(whole, frames(2.0), frames(2.0));
    EXPECT_LE(largestStep(once.left), stepOfTone(600) + 1e-4);
    EXPECT_LE(largestStep(once.right), stepOfTone(600) + 1e-4);
    // The last frame of the first segment sits at the top of the wave, at magnitude 1.
    EXPECT_NEAR(1.0, std::abs(once.left[frames(1.0) - 1]), 1e-3);

    // Blocks of any size give the same sound.
    SessionSynth blocks(whole.session());
    // 997 does not divide the frame count, so block boundaries fall at odd places and the last
    // block is short.
    const auto pieces = test::renderFrames(blocks, frames(2.0), 997);
    for (int i = 0; i < frames(2.0); ++i)
        ASSERT_NEAR(once.left[i], pieces.left[i], 1e-5) << i;
}

// 3.25 cycles end a quarter of the way into a cycle, where a sine with duty 128 is brightest.
TEST(SessionSynth, LightsRunOnThroughASegmentBoundary) {
    // Red is a sine at 3.25 Hz for a second, ending at its brightest, then goes on at 10 Hz.
    SegmentRecord first = soundSegment(1, 10, 200);
    first.waveform[0] = 0;
    first.dutyCycle[0] = first.dutyCycle[4] = 128;
    first.frequency[0] = first.frequency[4] = 3.25f;
    SegmentRecord second = first;
    second.segmentNumber = 2;
    second.frequency[0] = second.frequency[4] = 10;
    SessionSynth synth(test::previewOf({first, second}));
    // Stops one frame short of the boundary; the two frames rendered next cross into segment 2.
    test::renderFrames(synth, frames(1.0) - 1);
    const double before = synth.lights()[0];
    // The light just after the boundary stays within 0.01 of the light just before, so the 10 Hz
    // wave continues from the phase reached.
    test::renderFrames(synth, 2);
    EXPECT_EQ(2, synth.state().play.segment);
    EXPECT_GT(before, 0.99);
    EXPECT_NEAR(before, synth.lights()[0], 0.01);
}

// Segment 2 repeated twice plays three times: 0.5 + 3 × 0.5 + 0.5 = 2.5 s, with 500 Hz only from
// tenth 5 to tenth 19.
TEST(SessionSynth, ALoopRepeatedTwicePlaysThreeTimes) {
    const auto session =
        test::previewOf({soundSegment(1, 5, 100), test::withLoop(soundSegment(2, 5, 500), 2, 1),
                         soundSegment(3, 5, 100)});
    SessionSynth synth(session);
    EXPECT_EQ(frames(2.5), synth.totalFrames());
    const auto out = test::renderFrames(synth, frames(2.5));
    for (int tenth = 0; tenth < 25; ++tenth) {
        const bool loop = tenth >= 5 && tenth < 20;
        const int from = frames(tenth / 10.0), count = frames(0.1);
        EXPECT_NEAR(loop ? 1 : 0, toneAmplitude(out.left, from, count, 500, Rate), 1e-3) << tenth;
        EXPECT_NEAR(loop ? 0 : 1, toneAmplitude(out.left, from, count, 100, Rate), 1e-3) << tenth;
    }
    // A seek lands in the same place.
    synth.seek(1.8);
    // 1.8 s falls in 1.5 to 2.0 s, the third play of segment 2's loop.
    EXPECT_EQ((std::vector<LoopPass>{{2, 3, 3}}), synth.state().play.loops);
    const auto third = test::renderFrames(synth, frames(0.1));
    EXPECT_NEAR(1.0, toneAmplitude(third.left, 0, frames(0.1), 500, Rate), 1e-3);
}

// Changes the session 0.5 s in, to a 3 s segment at volume 128.
TEST(SessionSynth, AnEditedSessionTakesOverAtTheNextBlock) {
    SessionSynth synth(test::previewOf({soundSegment(1, 20, 200)}));
    const auto before = test::renderFrames(synth, frames(0.5));
    synth.setSession(test::previewOf({soundSegment(1, 30, 200, 128)}));
    // The edit keeps the position and takes the new length.
    EXPECT_EQ(frames(0.5), synth.position());
    EXPECT_EQ(frames(3.0), synth.totalFrames());
    const auto after = test::renderFrames(synth, frames(1.0));
    EXPECT_NEAR(128.0 / 255.0, toneAmplitude(after.left, frames(0.1), frames(0.5), 200, Rate),
                1e-3);
    // The tone goes on without a jump; the volume glides down within a millisecond.
    std::vector<float> joined = before.left;
    joined.insert(joined.end(), after.left.begin(), after.left.end());
    // The bound allows one frame's tone step plus 1000/Rate, which is a full-scale volume change
    // spread over one millisecond.
    EXPECT_LE(largestStep(joined), stepOfTone(200) + 1000.0 / Rate + 1e-4);
}

TEST(SessionSynth, LightsShowEachChannelAtThePositionReached) {
    SegmentRecord r = soundSegment(1, 10, 200);
    // Channel 1 is switched off and reads 0 whatever its values.
    r.channelActive = {-1, 0, -1, -1};
    r.waveform[2] = 0;
    // Channel 2 is set to waveform 0 with full offset, so it reads 1 both at 0.1 s and at 0.6 s.
    r.dcOffset[2] = r.dcOffset[6] = 255;
    r.amplitude[3] = r.amplitude[7] = 128;
    SessionSynth synth(test::previewOf({r}));
    test::renderFrames(synth, frames(0.1));
    const auto on = synth.lights();
    EXPECT_NEAR(1.0, on[0], 1e-9);
    EXPECT_EQ(0.0, on[1]); // switched off
    EXPECT_NEAR(1.0, on[2], 1e-9);
    EXPECT_NEAR(128.0 / 255.0, on[3], 1e-9);
    // At 0.6 s the default 1 Hz square of channels 0 and 3 is in its dark half.
    test::renderFrames(synth, frames(0.5));
    const auto off = synth.lights();
    EXPECT_NEAR(0.0, off[0], 1e-9);
    EXPECT_NEAR(1.0, off[2], 1e-9);
    EXPECT_NEAR(0.0, off[3], 1e-9);
    // 1.6 s is past the 1 s session, so the synth is at its end and every light is 0.
    test::renderFrames(synth, frames(1.0));
    EXPECT_TRUE(synth.atEnd());
    EXPECT_EQ((std::array<double, 4>{}), synth.lights());
}

TEST(SessionSynth, LastsTheSessionTimeAtAnyRate) {
    // A 0.2 s segment played twice, then 1.1 s, gives 1.5 s. At 11025 Hz that is 16537.5 frames,
    // which rounds to 16538.
    const auto session =
        test::previewOf({test::withLoop(soundSegment(1, 2, 200), 1, 1), soundSegment(2, 11, 200)});
    struct Case {
        int rate;
        int64_t frames; // 1.5 s, rounded
    } cases[] = {{48000, 72000}, {44100, 66150}, {11025, 16538}, {8000, 12000}};
    for (const auto& c : cases) {
        SessionSynth synth(session, c.rate);
        ASSERT_EQ(c.frames, synth.totalFrames()) << c.rate;
        // The buffers start at 1.0 and ask for 100 frames past the end. The call returns only the
        // session's frames, and the 100 frames beyond are written as zeros.
        std::vector<float> left(c.frames + 100, 1.0f), right(c.frames + 100, 1.0f);
        EXPECT_EQ(c.frames, synth.render(left.data(), right.data(), int(c.frames) + 100));
        EXPECT_TRUE(synth.atEnd());
        EXPECT_EQ(std::vector<float>(100, 0.0f), std::vector<float>(left.end() - 100, left.end()));
    }
    // A rate of 100 is below the minimum, so the synth runs at MinSampleRate.
    EXPECT_EQ(MinSampleRate, SessionSynth(session, 100).sampleRate());
}
