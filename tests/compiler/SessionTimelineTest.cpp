#include "compiler/SessionTimeline.h"

#include "CompilerTestSupport.h"
#include "CompilerWorkbench.h"
#include "compiler/TimelinePlayMap.h"

#include <gtest/gtest.h>
#include <random>

using namespace quorvel;

namespace {

// {seconds, repeat, length} per segment: a loop starts on the segment when length > 0.
SessionTimeline timelineOf(std::initializer_list<std::array<int, 3>> segments) {
    SessionTimeline t;
    for (const auto& [seconds, repeat, length] : segments) {
        TimelineSegment s;
        s.tenths = seconds * 10;
        s.loopStart = length > 0;
        s.loopRepeat = repeat;
        s.loopLength = length;
        t.segments.push_back(s);
    }
    t.computeLoops();
    return t;
}

std::vector<TimedSegment> timedSegmentsOf(const SessionTimeline& t) {
    std::vector<TimedSegment> timed;
    for (const TimelineSegment& s : t.segments)
        timed.push_back({s.tenths, s.loopStart, s.loopRepeat, s.loopLength});
    return timed;
}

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
    EXPECT_EQ((std::vector<int64_t>{1, 3, 15, 3, 1, 2}), playsOf(t));
    ASSERT_EQ(3u, t.loops.size());
    EXPECT_EQ((TimelineLoop{2, 4, 2, 1}), t.loops[0]);
    EXPECT_EQ((TimelineLoop{3, 3, 4, 2}), t.loops[1]);
    EXPECT_EQ((TimelineLoop{6, 6, 1, 1}), t.loops[2]);
    EXPECT_DOUBLE_EQ((10 + 30 + 150 + 30 + 10 + 10) * 10.0, t.totalTenths);
}

TEST(SessionTimeline, TotalAgreesWithTheSessionTimeWalk) {
    std::mt19937 random(17);
    for (int round = 0; round < 200; ++round) {
        const int count = 1 + int(random() % 12);
        std::vector<TimedSegment> timed;
        SessionTimeline t;
        for (int n = 1; n <= count; ++n) {
            const int length = random() % 3 == 0 ? 1 + int(random() % 4) : 0;
            const TimedSegment s{2 + int(random() % 600), length > 0, int(random() % 4), length};
            timed.push_back(s);
            t.segments.push_back(test::timelineSegment(s.tenths));
            t.segments.back().loopStart = s.loopStart;
            t.segments.back().loopRepeat = s.loopRepeat;
            t.segments.back().loopLength = s.loopLength;
        }
        t.computeLoops();
        const SessionTimeWalk walk = walkSessionTime(timed);
        if (walk.outcome != SessionTimeWalk::Outcome::Completed) continue;
        EXPECT_DOUBLE_EQ(double(walk.tenths), t.totalTenths) << "round " << round;
    }
}

TEST(SessionTimeline, WidthsFollowThePlayedTimeAndHitTestingFindsTheSegment) {
    // 10 s, 10 s played four times, 20 s: 70 s over 700 pixels after the 2-pixel minimums.
    const SessionTimeline t = timelineOf({{10, 0, 0}, {10, 3, 1}, {20, 0, 0}});
    const std::vector<int> edges = timelineEdges(t, 706);
    EXPECT_EQ((std::vector<int>{0, 102, 504, 706}), edges);
    const struct {
        int x;
        int segment;
    } hits[] = {{-1, 0}, {0, 1}, {101, 1}, {102, 2}, {503, 2}, {504, 3}, {705, 3}, {706, 0}};
    for (const auto& h : hits)
        EXPECT_EQ(h.segment, timelineSegmentAt(edges, h.x)) << "x = " << h.x;
}

TEST(SessionTimeline, ShortSegmentsInAWeekLongSessionStayWideEnoughToClick) {
    // 0.2 s beside ten minutes played 1008 times (a week, near enough).
    SessionTimeline t = timelineOf({{0, 0, 0}, {600, 251, 1}, {0, 0, 0}});
    t.segments[0].tenths = 2;
    t.segments[1].loopRepeat = 251;
    t.segments[2].tenths = 2;
    t.computeLoops();
    const std::vector<int> edges = timelineEdges(t, 1000);
    EXPECT_EQ(2, edges[1] - edges[0]);
    EXPECT_EQ(2, edges[3] - edges[2]);
    EXPECT_EQ(1, timelineSegmentAt(edges, 1));
    EXPECT_EQ(3, timelineSegmentAt(edges, 999));

    // More segments than pixels: each gets its share of the width, none is lost off the end.
    SessionTimeline many;
    many.segments.assign(250, test::timelineSegment(100));
    many.computeLoops();
    const std::vector<int> narrow = timelineEdges(many, 200);
    EXPECT_EQ(200, narrow.back());
    EXPECT_TRUE(std::is_sorted(narrow.begin(), narrow.end()));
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
    first = test::withLoop(first, 2, 2);
    test::CompilerWorkbench bench({first, test::plainSegment(2)});
    const SessionTimeline t = readSessionTimeline(bench.files.working(), bench.session.segmentCount,
                                                  bench.session.format);
    ASSERT_EQ(2, t.count());
    EXPECT_EQ((TimelineColour{255, 0, 0}), t.segments[0].startColour);
    EXPECT_EQ((TimelineColour{128, 0, 0}), t.segments[0].endColour);
    // Red, green and blue at full brightness with white on top: white light.
    EXPECT_EQ((TimelineColour{255, 255, 255}), t.segments[1].startColour);
    EXPECT_EQ(QString("Segment 1 of 2\n"
                      "Time 0:10.0, played 3 times (0:00:30.0 in all)\n"
                      "Red 2.5 to 10.0 Hz, 100 to 50 %\n"
                      "Green off\nBlue off\nWhite off\nSound off\n"
                      "Loop of segments 1 to 2, repeated 2 times"),
              timelineDescription(t, 1, bench.session.format));
    EXPECT_EQ(QString(), timelineDescription(t, 3, bench.session.format));
}

// Every play of properly nested loops, found by the session's own play order: the cursor lies in
// the box of the segment playing, moves forward through it from one play to the next, and a
// click where the cursor is goes back to the same moment.
TEST(TimelinePlayMap, CursorAndClickAgreeWithThePlayOrderThroughNestedLoops) {
    const struct Case {
        const char* what;
        SessionTimeline timeline;
    } cases[] = {
        {"no loops", timelineOf({{10, 0, 0}, {25, 0, 0}, {3, 0, 0}})},
        {"loop 2..3 once", timelineOf({{10, 0, 0}, {10, 1, 2}, {7, 0, 0}, {10, 0, 0}})},
        {"loop inside a loop", timelineOf({{1, 2, 3}, {10, 1, 2}, {100, 0, 0}})},
        {"three levels", timelineOf({{2, 1, 4}, {3, 2, 3}, {5, 1, 2}, {7, 0, 0}, {4, 0, 0}})},
        {"two loops in one", timelineOf({{4, 1, 5}, {3, 2, 1}, {6, 0, 0}, {2, 3, 2}, {5, 0, 0}})},
    };
    for (const Case& c : cases) {
        const TimelinePlayMap map(c.timeline);
        const SessionPlayOrder order(timedSegmentsOf(c.timeline));
        ASSERT_DOUBLE_EQ(c.timeline.totalTenths / 10, map.seconds()) << c.what;
        std::vector<double> lastShare(c.timeline.count() + 1, -1);
        for (int64_t t = 0; t < order.totalTenths();) {
            const SegmentPlay play = order.playAt(t);
            for (const double part : {0.0, 0.25, 0.999}) {
                const double seconds = (t + part * play.tenths) / 10.0;
                const TimelineSpot spot = map.spotAt(seconds);
                ASSERT_EQ(play.segment, spot.segment) << c.what << " at " << seconds;
                ASSERT_GT(spot.share, lastShare[spot.segment]) << c.what << " at " << seconds;
                lastShare[spot.segment] = spot.share;
                ASSERT_NEAR(seconds, map.secondsAt(spot.segment, spot.share), 1e-6)
                    << c.what << " at " << seconds;
            }
            t += play.tenths;
        }
        for (int n = 1; n <= c.timeline.count(); ++n) // every box filled to its end
            EXPECT_GT(lastShare[n], 0.99) << c.what << " segment " << n;
    }
}

TEST(TimelinePlayMap, MomentsOutsideTheSessionAreNowhere) {
    const TimelinePlayMap map(timelineOf({{1, 1, 1}, {1, 0, 0}}));
    EXPECT_EQ(0, map.spotAt(-0.1).segment);
    EXPECT_EQ(0, map.spotAt(3.0).segment);
    EXPECT_EQ(2, map.spotAt(2.99).segment);
    // A click on the right edge of the last box is the end, not past it.
    EXPECT_DOUBLE_EQ(3.0, map.secondsAt(2, 1.0));
    EXPECT_DOUBLE_EQ(0, map.secondsAt(3, 0.5));
    // A loop nested a fourth level deep has no play order: nothing plays.
    const TimelinePlayMap tooDeep(
        timelineOf({{1, 1, 5}, {1, 1, 4}, {1, 1, 3}, {1, 1, 2}, {1, 0, 0}}));
    EXPECT_EQ(0, tooDeep.spotAt(0).segment);
}
