/*
 * Tests session time: sessionTimeText formatting, walkSessionTime summing segment tenths through
 * loops and refusing a fourth nesting level or more than a week, the compiler's computeSessionTime
 * with its host messages and looping manager callback, and SessionPlayOrder, which maps a moment
 * to the segment play and loop passes around it. test::playSessionTime plays every pass through
 * one by one and is the reference the walk and the play order are checked against, also on seeded
 * random sessions.
 */
#include "CompilerTestSupport.h"
#include "CompilerWorkbench.h"
#include "compiler/Compiler.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

using namespace quorvel;
using Outcome = SessionTimeWalk::Outcome;

namespace {

// {tenths, repeat, length}: a loop starts on the segment when length > 0.
std::vector<TimedSegment> session(std::initializer_list<std::array<int, 3>> segments) {
    std::vector<TimedSegment> out;
    for (const auto& [tenths, repeat, length] : segments)
        out.push_back({tenths, length > 0, repeat, length});
    return out;
}

std::vector<TimedSegment> repeated(int count, int tenths) {
    return std::vector<TimedSegment>(count, TimedSegment{tenths, false, 0, 0});
}

// Sessions of random segment times in which every fourth segment or so starts a loop (repeat
// count 0 to 4, length 0 to 12: loops nest, overlap and reach past the end).
struct RandomSessions {
    // A fixed seed gives the same sessions on every run; pick includes both ends.
    std::mt19937 random;
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }
    std::vector<TimedSegment> next(int count, int maxTenths) {
        std::vector<TimedSegment> s;
        for (int m = 0; m < count; ++m) {
            // A loop may get repeat 0 or length 0, cases the walk and the reference must treat
            // alike.
            const bool loop = pick(0, 3) == 0;
            s.push_back({pick(0, maxTenths), loop, loop ? pick(0, 4) : 0, loop ? pick(0, 12) : 0});
        }
        return s;
    }
};

} // namespace

// Hours are padded to three places and not capped: 6048000 tenths is 168 h, one week.
TEST(SessionTime, TextShowsHoursMinutesSecondsAndTenths) {
    EXPECT_EQ(QString("  0:00:00.0"), sessionTimeText(0));
    EXPECT_EQ(QString("  0:02:03.4"), sessionTimeText(1234));
    EXPECT_EQ(QString("  1:00:00.0"), sessionTimeText(36000));
    EXPECT_EQ(QString(" 27:46:39.9"), sessionTimeText(999999));
    EXPECT_EQ(QString("168:00:00.0"), sessionTimeText(6048000));
}

// Repeat counts extra plays: loop 2..3 once plays 1, 2, 3, 2, 3, 4, six plays of 100 = 600; repeat
// 0 adds nothing. Length 30 from segment 2 ends at the last segment: 100 + 2 × 100 = 300. A loop
// with repeat 0 still counts as a nesting level.
TEST(SessionTime, WalksThroughLoops) {
    struct Case {
        const char* what;
        std::vector<TimedSegment> segments;
        Outcome outcome;
        int64_t tenths;
        int segment;
    } cases[] = {
        {"no loops", session({{100, 0, 0}, {50, 0, 0}, {3, 0, 0}}), Outcome::Completed, 153, 0},
        {"loop 2..3 once", session({{100, 0, 0}, {100, 1, 2}, {100, 0, 0}, {100, 0, 0}}),
         Outcome::Completed, 600, 0},
        {"repeat 0", session({{100, 0, 2}, {100, 0, 0}}), Outcome::Completed, 200, 0},
        // Outer 1..3 twice holding 2..3 once: 1, (1, 2, [2, 3], 3) x 2, 2, [2, 3], 3.
        {"loop start inside a loop", session({{1, 2, 3}, {10, 1, 2}, {100, 0, 0}}),
         Outcome::Completed, 1 + 2 * 221 + 10 + 110 + 100, 0},
        {"three levels", session({{1, 1, 4}, {1, 1, 3}, {1, 1, 2}, {1, 0, 0}}), Outcome::Completed,
         test::playSessionTime(session({{1, 1, 4}, {1, 1, 3}, {1, 1, 2}, {1, 0, 0}})).tenths, 0},
        {"fourth level", session({{1, 1, 5}, {1, 1, 4}, {1, 1, 3}, {1, 1, 2}, {1, 0, 0}}),
         Outcome::NestingTooDeep, 0, 4},
        {"fourth level with repeat 0",
         session({{1, 1, 5}, {1, 1, 4}, {1, 1, 3}, {1, 0, 2}, {1, 0, 0}}), Outcome::NestingTooDeep,
         0, 4},
        {"loop past the last segment", session({{100, 0, 0}, {100, 1, 30}}), Outcome::Completed,
         300, 0},
        {"limit met before the nesting",
         session({{6048000, 0, 0}, {1, 1, 5}, {0, 1, 4}, {0, 1, 3}, {0, 1, 2}, {0, 0, 0}}),
         Outcome::TimeLimitExceeded, 0, 0},
        {"nesting met before the limit",
         session({{6047999, 0, 0}, {0, 1, 5}, {0, 1, 4}, {0, 1, 3}, {0, 1, 2}, {9, 0, 0}}),
         Outcome::NestingTooDeep, 0, 5},
    };
    for (const auto& c : cases) {
        const SessionTimeWalk w = walkSessionTime(c.segments);
        EXPECT_EQ(c.outcome, w.outcome) << c.what;
        // Tenths are compared only on completion; the segment, 0 when none is named, always is.
        if (c.outcome == Outcome::Completed) {
            EXPECT_EQ(c.tenths, w.tenths) << c.what;
        }
        EXPECT_EQ(c.segment, w.segment) << c.what;
        const SessionTimeWalk played = test::playSessionTime(c.segments);
        EXPECT_EQ(played.outcome, w.outcome) << c.what;
        EXPECT_EQ(played.segment, w.segment) << c.what;
    }
}

// 33 plays of 30 × 6000 is 5,940,000, plus 18 segments after the loop at 6000 each is 6,048,000;
// the limit is met exactly, and one more tenth exceeds it.
TEST(SessionTime, OneWeekIsTheLimit) {
    // A 30-segment loop of ten-minute segments played 33 times and 18 more: exactly one week.
    std::vector<TimedSegment> week = repeated(48, 6000);
    week[0] = {6000, true, 32, 30};
    const SessionTimeWalk exact = walkSessionTime(week);
    EXPECT_EQ(Outcome::Completed, exact.outcome);
    EXPECT_EQ(SessionTimeLimitTenths, exact.tenths);
    week.push_back({1, false, 0, 0});
    EXPECT_EQ(Outcome::TimeLimitExceeded, walkSessionTime(week).outcome);
}

TEST(SessionTime, SummingLoopBodiesAgreesWithPlayingThemThrough) {
    RandomSessions sessions{std::mt19937(4)};
    for (int trial = 0; trial < 400; ++trial) {
        const int count = sessions.pick(1, 30);
        // Up to 300000 tenths per segment lets many sessions pass the week limit, while 200 keeps
        // others short.
        const int maxTenths = std::array{200, 6000, 300000}[sessions.pick(0, 2)];
        const std::vector<TimedSegment> s = sessions.next(count, maxTenths);
        const SessionTimeWalk fast = walkSessionTime(s);
        const SessionTimeWalk played = test::playSessionTime(s);
        ASSERT_EQ(played.outcome, fast.outcome) << "trial " << trial;
        ASSERT_EQ(played.segment, fast.segment) << "trial " << trial;
        if (played.outcome == Outcome::Completed) {
            ASSERT_EQ(played.tenths, fast.tenths) << "trial " << trial;
        }
    }
}

namespace {

// Counts the compiler's calls to showLoopManager instead of opening a panel.
struct TimedSession : test::CompilerWorkbench {
    int managerShown = 0;

    explicit TimedSession(const std::vector<SegmentRecord>& records) : CompilerWorkbench(records) {
        compiler.showLoopManager = [this] { ++managerShown; };
    }
};

std::vector<SegmentRecord> fourTenSecondSegments() {
    std::vector<SegmentRecord> r;
    for (int n = 1; n <= 4; ++n)
        r.push_back(test::plainSegment(n));
    // Segment 2 loops over 2..3 once: six plays of 100 tenths, one minute, as the next test
    // expects.
    r[1] = test::withLoop(r[1], 1, 2);
    return r;
}

} // namespace

// A shown result overwrites the stored session time and lists each record's tenths.
TEST(ComputeSessionTime, ShowsTheTotalOfEverySegmentThroughTheLoops) {
    TimedSession t(fourTenSecondSegments());
    t.state.sessionTimeText = "  0:00:10.0";
    const SessionTimeResult r = t.compiler.computeSessionTime();
    EXPECT_EQ(SessionTimeResult::Outcome::Shown, r.outcome);
    EXPECT_EQ(QString("  0:01:00.0"), r.text);
    EXPECT_EQ(QString("  0:01:00.0"), t.state.sessionTimeText);
    EXPECT_EQ((std::vector<int>{100, 100, 100, 100}), t.state.segmentTenths);
    EXPECT_TRUE(t.host.messages.empty());
    EXPECT_EQ(0, t.managerShown);
}

TEST(ComputeSessionTime, RefusalsShowTheirMessageAndOpenTheLoopingManager) {
    // Segment n loops over n..5, so segment 4 opens a fourth level inside 1..5, 2..5 and 3..5.
    std::vector<SegmentRecord> nested; // loops on 1..5, each one nested in the one before
    for (int n = 1; n <= 5; ++n)
        nested.push_back(test::withLoop(test::plainSegment(n), 1, 6 - n));
    // Thirty-three ten-minute segments, each a loop of itself played 33 times: over a week.
    std::vector<SegmentRecord> tooLong;
    // Each segment plays 33 times: 33 × 33 × 6000 = 6,534,000 tenths, over 6,048,000.
    for (int n = 1; n <= 33; ++n)
        tooLong.push_back(test::withLoop(test::withTime(test::plainSegment(n), "10:00,0"), 32, 1));
    struct Case {
        std::vector<SegmentRecord> records;
        SessionTimeResult::Outcome outcome;
        int segment;
        QString text;
        QString title;
        Icon icon;
        QString countCaption;
    } cases[] = {
        {nested, SessionTimeResult::Outcome::NestingTooDeep, 4,
         "Segment 4 refers to a forth nested loop.\n"
         "Quorvel handles a maximum of three nested loops.\n"
         "Please edit the Looping Table to correct this error.",
         "Loop Nesting Error !", Icon::None, "< 5 > loops detected."},
        // In the comma locale digits are grouped with ".".
        {tooLong, SessionTimeResult::Outcome::TimeLimitExceeded, 0,
         "The total session time has exceeded\nthe maximum time of 604.800 seconds. (1 week)\n"
         "Please edit the Looping Table or\nSegment Times to correct this condition.",
         "Maximum Session Time has exceeded Limit!", Icon::Warning, "< 33 > loops detected."},
    };
    // The comma format is set before computing, so the limit appears as "604.800"; a refusal
    // leaves the stored time text, opens the manager once and refreshes its count caption.
    for (const auto& c : cases) {
        TimedSession t(c.records);
        t.session.format = {',', '.'};
        t.state.sessionTimeText = "  0:00:10.0";
        const SessionTimeResult r = t.compiler.computeSessionTime();
        EXPECT_EQ(c.outcome, r.outcome);
        EXPECT_EQ(c.segment, r.segment);
        ASSERT_EQ(1, t.host.messages.size());
        EXPECT_EQ(c.text, t.host.messages[0].text);
        EXPECT_EQ(c.title, t.host.messages[0].title);
        EXPECT_EQ(c.icon, t.host.messages[0].icon);
        EXPECT_EQ(QString("  0:00:10.0"), t.state.sessionTimeText);
        EXPECT_EQ(1, t.managerShown);
        EXPECT_EQ(c.countCaption, t.state.loopManager.rows.countCaption);
    }
}

namespace {

// Every play of the order, each found by asking for the moment the one before it ends.
std::vector<SegmentPlay> allPlays(const SessionPlayOrder& order) {
    std::vector<SegmentPlay> plays;
    // Each query asks for the moment the previous play ends; a missing play or one not starting
    // there stops the list.
    for (int64_t t = 0; t < order.totalTenths(); t += plays.back().tenths) {
        plays.push_back(order.playAt(t));
        if (plays.back().segment == 0 || plays.back().startTenths != t) break;
    }
    return plays;
}

std::vector<int> segmentsOf(const std::vector<SegmentPlay>& plays) {
    std::vector<int> segments;
    for (const SegmentPlay& p : plays)
        segments.push_back(p.segment);
    return segments;
}

} // namespace

TEST(SessionPlayOrder, LoopsPlayTheirBodyThroughThenRepeatIt) {
    // Outer 1..3 played three times, each pass holding 2..3 twice.
    const std::vector<int> nestedBody = {1, 2, 3, 2, 3};
    std::vector<int> nestedThrice;
    for (int pass = 0; pass < 3; ++pass)
        nestedThrice.insert(nestedThrice.end(), nestedBody.begin(), nestedBody.end());
    // One pass of 1..4 holds two of 2..4, each holding two of 3..4; the whole body plays twice.
    const std::vector<int> threeLevelBody = {1, 2, 3, 4, 3, 4, 2, 3, 4, 3, 4};
    std::vector<int> threeLevels = threeLevelBody;
    threeLevels.insert(threeLevels.end(), threeLevelBody.begin(), threeLevelBody.end());
    struct Case {
        const char* what;
        std::vector<TimedSegment> segments;
        std::vector<int> order;
    } cases[] = {
        {"no loops", session({{10, 0, 0}, {10, 0, 0}}), {1, 2}},
        {"loop 2..3 once",
         session({{10, 0, 0}, {10, 1, 2}, {10, 0, 0}, {10, 0, 0}}),
         {1, 2, 3, 2, 3, 4}},
        {"repeat 0", session({{10, 0, 2}, {10, 0, 0}}), {1, 2}},
        {"loop inside a loop", session({{1, 2, 3}, {10, 1, 2}, {100, 0, 0}}), nestedThrice},
        {"three levels", session({{1, 1, 4}, {1, 1, 3}, {1, 1, 2}, {1, 0, 0}}), threeLevels},
        {"loop past the last segment", session({{100, 0, 0}, {100, 1, 30}}), {1, 2, 2}},
    };
    for (const auto& c : cases) {
        const SessionPlayOrder order(c.segments);
        const std::vector<SegmentPlay> plays = allPlays(order);
        EXPECT_EQ(c.order, segmentsOf(plays)) << c.what;
        EXPECT_EQ(walkSessionTime(c.segments).tenths, order.totalTenths()) << c.what;
        ASSERT_FALSE(plays.empty()) << c.what;
        EXPECT_EQ(order.totalTenths(), plays.back().startTenths + plays.back().tenths) << c.what;
    }
}

// Each LoopPass reads {loop start, pass from 1, length}. At 145 the third outer pass began at 100,
// so 45 into it is the second inner pass's segment 3, started at 140. Segment 1 lies outside the
// inner loop, so only the outer one is listed.
TEST(SessionPlayOrder, TellsThePassOfEachLoopAroundAPlay) {
    // Segments of 1 s; 1..3 repeated twice holding 2..3 repeated once: (1, 2, 3, 2, 3) x 3.
    const SessionPlayOrder order(session({{10, 2, 3}, {10, 1, 2}, {10, 0, 0}}));
    struct Case {
        int64_t tenths;
        int segment;
        int64_t start;
        std::vector<LoopPass> loops;
    } cases[] = {
        {0, 1, 0, {{1, 1, 3}}},
        {15, 2, 10, {{1, 1, 3}, {2, 1, 2}}},
        {35, 2, 30, {{1, 1, 3}, {2, 2, 2}}},
        {49, 3, 40, {{1, 1, 3}, {2, 2, 2}}},
        {50, 1, 50, {{1, 2, 3}}},
        {145, 3, 140, {{1, 3, 3}, {2, 2, 2}}},
    };
    for (const auto& c : cases) {
        const SegmentPlay p = order.playAt(c.tenths);
        EXPECT_EQ(c.segment, p.segment) << c.tenths;
        EXPECT_EQ(c.start, p.startTenths) << c.tenths;
        EXPECT_EQ(10, p.tenths) << c.tenths;
        EXPECT_EQ(c.loops, p.loops) << c.tenths;
    }
    // 150 is the total, so both it and -1 fall outside every play and give segment 0.
    EXPECT_EQ(0, order.playAt(150).segment);
    EXPECT_EQ(0, order.playAt(-1).segment);
}

TEST(SessionPlayOrder, HoldsTheWalksPlaysBackToBack) {
    RandomSessions sessions{std::mt19937(7)};
    for (int trial = 0; trial < 300; ++trial) {
        const std::vector<TimedSegment> s = sessions.next(sessions.pick(1, 20), 50);
        std::vector<int> walked;
        const SessionTimeWalk walk = test::playSessionTime(s, &walked);
        const SessionPlayOrder order(s);
        if (walk.outcome != Outcome::Completed) {
            // A refused session has no plays at all.
            ASSERT_EQ(0, order.playAt(0).segment) << "trial " << trial;
            continue;
        }
        // The same plays as the walk adds (those of no time leave no trace), one after another.
        std::erase_if(walked, [&](int m) { return s[m - 1].tenths == 0; });
        std::vector<int> played = segmentsOf(allPlays(order));
        std::sort(walked.begin(), walked.end());
        std::sort(played.begin(), played.end());
        ASSERT_EQ(walked, played) << "trial " << trial;
        ASSERT_EQ(walk.tenths, order.totalTenths()) << "trial " << trial;
    }
}
