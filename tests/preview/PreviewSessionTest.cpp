/*
 * Builds PreviewSession from segment records and checks what stateAt gives at chosen times: the
 * segment playing, its start and loop passes, and channel and side values ramped between each
 * segment's start and end entries. It also checks the switches that hold over a whole segment, and
 * the refusals that leave a session unplayable with a problem text and no frames to render.
 */
#include "CompilerTestSupport.h"
#include "PreviewTestSupport.h"

#include <gtest/gtest.h>

using namespace quorvel;
using test::plainSegment;
using test::withLoop;

namespace {

// 1 (2 s) and 2, 3 (1 s each) repeated once, holding 2..3 repeated once; then 4 (1 s):
// (1, 2, 3, 2, 3) x 2, 4, thirteen seconds in all.
std::vector<SegmentRecord> rampsInNestedLoops() {
    // Following the comment above, this loop repeats once and runs through segment 3.
    SegmentRecord first = withLoop(plainSegment(1), 1, 3);
    first.segmentTime = " 0:02.0";
    // Index 0 holds the start value and index 4 the end value of the first channel's ramp over the
    // segment.
    first.frequency[0] = 1, first.frequency[4] = 5;
    first.amplitude[0] = 0, first.amplitude[4] = 255;
    // Pitch and volume ramp from index 0 to index 2. Halfway through this 2 s segment the pitch is
    // 200, midway between 100 and 300.
    first.pitch[0] = 100, first.pitch[2] = 300;
    first.volume[0] = 0, first.volume[2] = 200;
    SegmentRecord second = withLoop(plainSegment(2), 1, 2);
    second.segmentTime = " 0:01.0";
    second.frequency[0] = 10, second.frequency[4] = 20;
    SegmentRecord third = plainSegment(3);
    third.segmentTime = " 0:01.0";
    third.frequency[0] = third.frequency[4] = 30;
    // Values the compiler repairs before the unit gets them: no frequency of 0, no pitch of 20.
    SegmentRecord fourth = plainSegment(4);
    fourth.segmentTime = " 0:01.0";
    // At 12.9 s this segment reads back as frequency 0.1 and pitch 60, not 0 and 20.
    fourth.frequency[0] = fourth.frequency[4] = 0;
    fourth.pitch.fill(20);
    return {first, second, third, fourth};
}

} // namespace

TEST(PreviewSession, ValuesRampThroughEveryPlayOfTheLoops) {
    const auto records = rampsInNestedLoops();
    const auto session = test::previewOf(records);
    ASSERT_TRUE(session->playable());
    std::vector<TimedSegment> timed;
    for (const SegmentRecord& r : records)
        timed.push_back(timedSegmentOf(r, NumberFormat{}));
    // The session's length agrees with walkSessionTime over the same records: 130 tenths, thirteen
    // seconds.
    EXPECT_EQ(walkSessionTime(timed).tenths, session->totalTenths());
    EXPECT_EQ(130, session->totalTenths());

    // The play order is 1 (0 to 2 s), 2, 3, 2, 3 (to 6 s), then the same again (to 12 s), then 4
    // (to 13 s). For example, 7.5 s is three quarters of the way through the second pass of
    // segment 1, which started at 60 tenths: the frequency is 1 + 4 × 0.75 = 4 and the pitch is
    // 250.
    struct Case {
        double seconds;
        int segment;
        int64_t startTenths;
        // In these cases each triple reads as the loop's first segment, the pass now playing and
        // the number of passes.
        std::vector<LoopPass> loops;
        double frequency, amplitude, pitch, volume;
    } cases[] = {
        {1.0, 1, 0, {{1, 1, 2}}, 3, 127.5, 200, 100},
        {2.5, 2, 20, {{1, 1, 2}, {2, 1, 2}}, 15, 255, 175, 255},
        {4.25, 2, 40, {{1, 1, 2}, {2, 2, 2}}, 12.5, 255, 175, 255},
        {7.0, 1, 60, {{1, 2, 2}}, 3, 127.5, 200, 100},
        {7.5, 1, 60, {{1, 2, 2}}, 4, 191.25, 250, 150},
        {11.5, 3, 110, {{1, 2, 2}, {2, 2, 2}}, 30, 255, 175, 255},
        {12.9, 4, 120, {}, 0.1, 255, 60, 255},
    };
    for (const auto& c : cases) {
        const PlayState s = session->stateAt(c.seconds);
        EXPECT_EQ(c.segment, s.play.segment) << c.seconds;
        EXPECT_EQ(c.startTenths, s.play.startTenths) << c.seconds;
        EXPECT_EQ(c.loops, s.play.loops) << c.seconds;
        EXPECT_NEAR(c.frequency, s.channels[0].frequency, 1e-6) << c.seconds;
        EXPECT_NEAR(c.amplitude, s.channels[0].amplitude, 1e-9) << c.seconds;
        EXPECT_NEAR(c.pitch, s.sides[0].pitch, 1e-9) << c.seconds;
        EXPECT_NEAR(c.volume, s.sides[0].volume, 1e-9) << c.seconds;
    }
    // Times at or after the end, and before the start, report segment 0.
    EXPECT_EQ(0, session->stateAt(13.0).play.segment);
    EXPECT_EQ(0, session->stateAt(-0.1).play.segment);
}

TEST(PreviewSession, SwitchesHoldForTheWholeSegment) {
    SegmentRecord r = plainSegment(1);
    // -1 switches a channel on and 0 switches it off.
    r.channelActive = {-1, 0, -1, 0};
    r.waveform = {0, 1, 2, 3};
    r.soundActive = 0;
    r.flags |= SegmentFlag::LeftModOn | SegmentFlag::LeftModPhase180 | 0x0020; // follows blue
    r.flags |= SegmentFlag::RightModOn | 0x0300;                               // follows white
    const PlayState s = test::previewOf({r})->stateAt(5.0);
    EXPECT_EQ((std::array<bool, 4>{true, false, true, false}),
              (std::array<bool, 4>{s.channels[0].active, s.channels[1].active, s.channels[2].active,
                                   s.channels[3].active}));
    EXPECT_EQ(Waveform::Triangle, s.channels[2].waveform);
    EXPECT_EQ(Waveform::User, s.channels[3].waveform);
    // The two sides differ only in the phase flag, which is set on the left only, and in the
    // channel they follow: 2 for blue, 3 for white.
    EXPECT_EQ((SideValues{false, 175, 255, true, true, 2}), s.sides[0]);
    EXPECT_EQ((SideValues{false, 175, 255, true, false, 3}), s.sides[1]);
}

TEST(PreviewSession, RefusesWhatTheSessionTimeRefuses) {
    // Segment n loops through segment 6 - n, so each loop lies inside the one before and segment 4
    // opens a fourth.
    std::vector<SegmentRecord> nested; // each loop nested in the one before
    for (int n = 1; n <= 5; ++n)
        nested.push_back(withLoop(plainSegment(n), 1, 6 - n));
    // Each segment is played 33 times, so 33 × 600 s × 33 = 653,400 s, beyond the 604,800 s limit.
    std::vector<SegmentRecord> tooLong; // 33 ten-minute segments each played 33 times
    for (int n = 1; n <= 33; ++n)
        tooLong.push_back(withLoop(test::withTime(plainSegment(n), "10:00.0"), 32, 1));
    struct Case {
        std::vector<SegmentRecord> records;
        QString problem;
    } cases[] = {
        {nested, "Segment 4 refers to a forth nested loop.\n"
                 "Quorvel handles a maximum of three nested loops.\n"
                 "Please edit the Looping Table to correct this error."},
        {tooLong, "The total session time has exceeded\nthe maximum time of 604,800 seconds. (1 "
                  "week)\nPlease edit the Looping Table or\nSegment Times to correct this "
                  "condition."},
        {{}, "the session has no segments"},
    };
    for (const auto& c : cases) {
        const auto session = test::previewOf(c.records);
        EXPECT_FALSE(session->playable());
        EXPECT_EQ(c.problem, session->problem());
        // A refused session reports segment 0 at the start, and a synth built on it has no frames.
        EXPECT_EQ(0, session->stateAt(0).play.segment);
        SessionSynth synth(session);
        EXPECT_EQ(0, synth.totalFrames());
    }
}
