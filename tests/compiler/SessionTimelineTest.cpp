/*
 * Checks that a session timeline multiplies each segment's plays by the passes of every loop
 * holding it, that its total agrees with a separate session time walk over random sessions, and
 * that a timeline read from a working copy gives the expected colours and text. `timelineOf`
 * builds timelines from triples of seconds, loop repeat and loop length, and `playsOf` flattens
 * the plays so that a whole expected vector is compared at once.
 */
#include "compiler/SessionTimeline.h"

#include "CompilerTestSupport.h"
#include "CompilerWorkbench.h"

#include <gtest/gtest.h>
#include <random>

using namespace quorvel;

namespace {

using test::timelineOf;

// Collects the plays in segment order, one entry per segment.
std::vector<int64_t> playsOf(const SessionTimeline& t) {
    std::vector<int64_t> plays;
    for (const TimelineSegment& s : t.segments)
        plays.push_back(s.plays);
    return plays;
}

} // namespace

TEST(SessionTimeline, LoopsMultiplyThePlaysOfTheSegmentsTheyHold) {
    // Segment 2 starts a loop over 2..4 repeated twice; inside it segment 3 starts one over 3..3
    // repeated four times; segment 6 starts a loop reaching past the end of the session.
    const SessionTimeline t =
        timelineOf({{10, 0, 0}, {10, 2, 3}, {10, 4, 1}, {10, 0, 0}, {10, 0, 0}, {5, 1, 9}});
    // Segment 3 plays 3 times from the outer loop's three passes and 5 times from its own loop
    // (repeat 4), so 15 in all. Segment 6's repeat of 1 gives it 2 plays.
    EXPECT_EQ((std::vector<int64_t>{1, 3, 15, 3, 1, 2}), playsOf(t));
    ASSERT_EQ(3u, t.loops.size());
    EXPECT_EQ((TimelineLoop{2, 4, 2}), t.loops[0]);
    EXPECT_EQ((TimelineLoop{3, 3, 4}), t.loops[1]);
    // The loop asked to cover 9 segments from segment 6 is cut to end at the last segment.
    EXPECT_EQ((TimelineLoop{6, 6, 1}), t.loops[2]);
    // Seconds times plays, summed: 10 + 30 + 150 + 30 + 10 + 5 * 2 = 240 s, that is 2400 tenths.
    EXPECT_DOUBLE_EQ((10 + 30 + 150 + 30 + 10 + 10) * 10.0, t.totalTenths);
}

TEST(SessionTimeline, TotalAgreesWithTheSessionTimeWalk) {
    // A fixed seed makes the 200 random sessions the same on every run.
    std::mt19937 random(17);
    for (int round = 0; round < 200; ++round) {
        const int count = 1 + int(random() % 12);
        std::vector<TimedSegment> timed;
        SessionTimeline t;
        for (int n = 1; n <= count; ++n) {
            // Roughly a third of the segments get a loop length of 1 to 4. The others get 0, which
            // also leaves their loopStart false.
            const int length = random() % 3 == 0 ? 1 + int(random() % 4) : 0;
            // The fields are tenths (2 to 601), loopStart, loopRepeat and loopLength, and they are
            // copied one for one into the timeline segment below.
            const TimedSegment s{2 + int(random() % 600), length > 0, int(random() % 4), length};
            timed.push_back(s);
            t.segments.push_back(test::timelineSegment(s.tenths));
            t.segments.back().loopStart = s.loopStart;
            t.segments.back().loopRepeat = s.loopRepeat;
            t.segments.back().loopLength = s.loopLength;
        }
        // Plays, loops and totalTenths are only derived here, after every segment is in place.
        t.computeLoops();
        const SessionTimeWalk walk = walkSessionTime(timed);
        // Only walks that complete are compared. Sessions the walk stops on are skipped.
        if (walk.outcome != SessionTimeWalk::Outcome::Completed) continue;
        EXPECT_DOUBLE_EQ(double(walk.tenths), t.totalTenths) << "round " << round;
    }
}

TEST(SessionTimeline, ReadsTheWorkingCopyAndDescribesASegment) {
    SegmentRecord first = test::plainSegment(1);
    first.frequency[0] = 2.5f;
    first.frequency[4] = 10.0f;
    first.amplitude[4] = 128;
    first.channelActive[1] = 0;
    first.channelActive[2] = 0;
    first.channelActive[3] = 0;
    first.soundActive = 0;
    // Segment 1 starts a loop over segments 1 and 2 with repeat 2, so each of them plays 3 times.
    first = test::withLoop(first, 2, 2);
    test::CompilerWorkbench bench({first, test::plainSegment(2)});
    const SessionTimeline t = readSessionTimeline(bench.files.working(), bench.session.segmentCount,
                                                  bench.session.format);
    ASSERT_EQ(2, t.count());
    EXPECT_EQ((TimelineColour{255, 0, 0}), t.segments[0].startColour);
    // The end colour follows the 128 set as amplitude[4], which is described as 50 %.
    EXPECT_EQ((TimelineColour{128, 0, 0}), t.segments[0].endColour);
    // Red, green and blue at full brightness with white on top: white light.
    EXPECT_EQ((TimelineColour{255, 255, 255}), t.segments[1].startColour);
    EXPECT_EQ(QString("Segment 1 of 2\n"
                      "Time 0:10.0, played 3 times (0:00:30.0 in all)\n"
                      "Red 2.5 to 10.0 Hz, 100 to 50 %\n"
                      "Green off\nBlue off\nWhite off\nSound off\n"
                      "Loop of segments 1 to 2: repeat 2 = 3 passes"),
              timelineDescription(t, 1, bench.session.format));
    // 25 s in: segment 1 in the loop's second pass, 1 2 1 2 1 2 being played.
    EXPECT_TRUE(timelinePlayDescription(t, 250, bench.session.format)
                    .endsWith("Loop of segments 1 to 2: repeat 2 = 3 passes\n"
                              "Plays at 0:00:20.0\n"
                              "Pass 2 of 3 of the loop of segments 1 to 2"));
    // 600 tenths is the end of the 60 s session (20 s times 3 passes), and no play is described
    // there.
    EXPECT_EQ(QString(), timelinePlayDescription(t, 600, bench.session.format));
    // A segment number past the count gives an empty description.
    EXPECT_EQ(QString(), timelineDescription(t, 3, bench.session.format));
}
