#include "compiler/TimelineLayout.h"

#include "CompilerTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace quorvel;
using test::timelineOf;

constexpr auto textWidth = test::fixedPitchWidth;

namespace {

TimelineViewport wholeView(const SessionTimeline& t, int width) {
    TimelineViewport v;
    v.setSession(t.totalTenths);
    v.setWidth(width);
    return v;
}

// Boxes and bands lie edge to edge across the strip, none empty.
void expectTiled(const TimelineLayout& layout, int width, const std::string& what) {
    std::vector<std::pair<int, int>> pieces;
    for (const TimelineBox& b : layout.boxes)
        pieces.emplace_back(b.left, b.right);
    for (const TimelineBand& b : layout.bands)
        pieces.emplace_back(b.left, b.right);
    std::sort(pieces.begin(), pieces.end());
    ASSERT_FALSE(pieces.empty()) << what;
    EXPECT_LE(pieces.front().first, 0) << what;
    EXPECT_GE(pieces.back().second, width) << what;
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_LT(pieces[i].first, pieces[i].second) << what << " piece " << i;
        if (i > 0) {
            EXPECT_EQ(pieces[i - 1].second, pieces[i].first) << what << " piece " << i;
        }
    }
}

// Brackets keep to rows 1..rows, never meet another on their row, and their labels stand inside
// the part of them in view.
void expectBracketsApart(const TimelineLayout& layout, int width, const std::string& what) {
    std::map<int, std::vector<const TimelineBracket*>> rows;
    for (const TimelineBracket& b : layout.brackets) {
        EXPECT_GE(b.row, 1) << what;
        EXPECT_LE(b.row, layout.rows) << what;
        rows[b.row].push_back(&b);
        if (b.label.isEmpty()) continue;
        EXPECT_TRUE(b.label == loopPassesText(b.repeats) ||
                    b.label == loopPassesShortText(b.repeats))
            << what << ": " << b.label.toStdString();
        EXPECT_GE(b.labelLeft, std::max(b.left, 0) + 1) << what << ": " << b.label.toStdString();
        EXPECT_LE(b.labelLeft + textWidth(b.label), std::min(b.right, width) - 1)
            << what << ": " << b.label.toStdString();
    }
    for (auto& [row, brackets] : rows) {
        std::sort(brackets.begin(), brackets.end(),
                  [](auto* a, auto* b) { return a->left < b->left; });
        for (size_t i = 1; i < brackets.size(); ++i)
            EXPECT_LE(brackets[i - 1]->right, brackets[i]->left) << what << " row " << row;
    }
}

// The played time each loop of the session's own run spans, all its passes, by its first segment.
std::map<int, int64_t> topLoopSpans(const SessionTimeline& t) {
    std::map<int, int64_t> spans;
    const PlayedRun& run = t.played.session();
    for (const PlayedItem& item : run.items)
        if (item.repeatsLoop())
            spans[item.loopStart] = item.endTenths() - run.items[item.opened].startTenths;
    return spans;
}

} // namespace

TEST(TimelineLayout, EveryPlayAndEveryLoopIsAsWideAsItsShareOfThePlayedTime) {
    const struct {
        const char* what;
        SessionTimeline timeline;
    } sessions[] = {
        {"a loop of one", timelineOf({{10, 0, 0}, {10, 3, 1}, {20, 0, 0}})},
        {"nested", timelineOf({{5, 0, 0}, {10, 2, 3}, {3, 4, 1}, {7, 0, 0}, {60, 0, 0}})},
        {"large nested", test::largeNestedTimeline()},
        // Far past the week the editor refuses: the strip still shows it to scale.
        {"three loops of 255",
         timelineOf({{1, 0, 0}, {600, 255, 4}, {600, 255, 3}, {600, 255, 2}, {600, 0, 0}})},
    };
    for (const auto& s : sessions) {
        ASSERT_GT(s.timeline.totalTenths, 0) << s.what;
        for (int width : {120, 544, 1200, 1880}) {
            const std::string what = std::string(s.what) + " at " + std::to_string(width);
            const TimelineLayout layout =
                layoutTimeline(s.timeline, wholeView(s.timeline, width), textWidth);
            expectTiled(layout, width, what);
            const double perTenth = width / s.timeline.totalTenths;
            for (const TimelineBox& box : layout.boxes) {
                const double share = s.timeline.segments[box.segment - 1].tenths * perTenth;
                EXPECT_NEAR(share, box.right - box.left, 1.0) << what << " segment " << box.segment;
            }
            for (const auto& [first, span] : topLoopSpans(s.timeline))
                for (const TimelineBracket& b : layout.brackets)
                    if (b.row == 1 && b.loopStart == first) {
                        EXPECT_NEAR(span * perTenth, b.right - b.left, 1.0)
                            << what << " loop on " << first;
                    }
        }
    }
}

TEST(TimelineLayout, ALoopOfFortyPercentOfALargeSessionTakesFortyPercentOfTheStrip) {
    const SessionTimeline t = test::largeNestedTimeline();
    ASSERT_EQ(250, t.count());
    EXPECT_DOUBLE_EQ(0.4, topLoopSpans(t).at(60) / t.totalTenths);
    for (int width : {544, 1880}) {
        const TimelineLayout layout = layoutTimeline(t, wholeView(t, width), textWidth);
        const auto loop = std::find_if(layout.brackets.begin(), layout.brackets.end(),
                                       [](const TimelineBracket& b) { return b.loopStart == 60; });
        ASSERT_NE(layout.brackets.end(), loop);
        EXPECT_NEAR(0.4 * width, loop->right - loop->left, 1.0) << width;
        EXPECT_EQ(QString("repeat 5 = 6 passes"), loop->label);
        EXPECT_EQ(5, int(loop->passEdges.size())) << width;
    }
}

TEST(TimelineLayout, PlaysUnderAPixelRunTogetherInBandsOfTheirAverageLight) {
    // A red and a blue 0.2-s segment played 31 times over, between two ten-minute ones: at
    // 600 pixels a pixel is two seconds, so the 12.4 s of them are six pixels of purple bands.
    SessionTimeline t = timelineOf({{600, 0, 0}, {0, 30, 2}, {0, 0, 0}, {600, 0, 0}});
    t.segments[1].tenths = t.segments[2].tenths = 2;
    t.segments[1].startColour = t.segments[1].endColour = {200, 0, 0};
    t.segments[2].startColour = t.segments[2].endColour = {0, 0, 100};
    t.segments[2].soundOn = true;
    t.computeLoops();
    TimelineViewport view = wholeView(t, 600);
    TimelineLayout layout = layoutTimeline(t, view, textWidth);
    expectTiled(layout, 600, "whole");
    ASSERT_EQ(2u, layout.boxes.size());
    EXPECT_EQ(1, layout.boxes[0].segment);
    EXPECT_EQ(4, layout.boxes[1].segment);
    double plays = 0;
    for (const TimelineBand& band : layout.bands) {
        EXPECT_EQ((TimelineColour{100, 0, 50}), band.colour);
        EXPECT_DOUBLE_EQ(0.5, band.soundShare);
        EXPECT_EQ((std::vector<bool>{false, false, true, true, false}), band.holds);
        plays += band.plays;
    }
    EXPECT_EQ(62, plays);
    // The loop's own bracket is wide enough to draw, its passes too close to mark.
    ASSERT_EQ(1u, layout.brackets.size());
    EXPECT_TRUE(layout.brackets[0].passEdges.empty());

    // Zoomed in on them, each play has its box of its own.
    view.zoomAround(300, 400);
    layout = layoutTimeline(t, view, textWidth);
    expectTiled(layout, 600, "zoomed");
    EXPECT_TRUE(layout.bands.empty());
    for (const TimelineBox& box : layout.boxes)
        if (box.left >= 0 && box.right <= 600) {
            EXPECT_NEAR(2 / view.tenthsPerPixel(), box.right - box.left, 1.0) << box.left;
        }
}

TEST(TimelineLayout, ALabelSaysWhatItCanInTheRoomItHas) {
    // The loop takes 40 s of 100: two fifths of the strip.
    const SessionTimeline t = timelineOf({{10, 3, 1}, {60, 0, 0}});
    const struct {
        int width;
        const char* label;
    } cases[] = {{600, "repeat 3 = 4 passes"}, {300, "repeat 3 = 4 passes"}, {60, "x4"}, {20, ""}};
    for (const auto& c : cases) {
        const TimelineLayout layout = layoutTimeline(t, wholeView(t, c.width), textWidth);
        ASSERT_EQ(1u, layout.brackets.size()) << c.width;
        EXPECT_EQ(QString(c.label), layout.brackets[0].label) << c.width;
        expectBracketsApart(layout, c.width, std::to_string(c.width));
    }
}

TEST(TimelineLayout, NestedLoopsHaveARowEachAndNeverMeetOnIt) {
    const SessionTimeline large = test::largeNestedTimeline();
    EXPECT_EQ(3, large.loopRows());
    for (int width : {300, 544, 1880})
        for (double zoom : {1.0, 8.0, 200.0})
            for (double at : {0.0, 0.3, 0.55}) {
                TimelineViewport view = wholeView(large, width);
                view.zoomAround(at * width, zoom);
                const TimelineLayout layout = layoutTimeline(large, view, textWidth);
                const std::string what = std::to_string(width) + " px, zoom " +
                                         std::to_string(zoom) + " at " + std::to_string(at);
                expectTiled(layout, width, what);
                expectBracketsApart(layout, width, what);
            }
    // The loops inside "repeat 5" are drawn in every one of its six passes.
    const TimelineLayout wide = layoutTimeline(large, wholeView(large, 1880), textWidth);
    const auto drawn = [&](int first, int row) {
        return std::count_if(wide.brackets.begin(), wide.brackets.end(),
                             [&](const auto& b) { return b.loopStart == first && b.row == row; });
    };
    EXPECT_EQ(6, drawn(65, 2));
    EXPECT_EQ(24, drawn(66, 3));
    // 80..90 lasts 1.2 pixels: too short for a bracket, a line in each pass.
    EXPECT_EQ(0, drawn(80, 2));
    EXPECT_EQ(6, drawn(0, 2));

    // Loops overlapping one another included: random sessions at random zooms.
    std::mt19937 random(11);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution(lo, hi)(random); };
    for (int trial = 0; trial < 300; ++trial) {
        SessionTimeline t;
        for (int m = pick(1, 30); m > 0; --m) {
            t.segments.push_back(test::timelineSegment(pick(2, 600)));
            t.segments.back().loopStart = pick(0, 2) == 0;
            t.segments.back().loopRepeat = pick(0, 5);
            t.segments.back().loopLength = pick(0, 12);
        }
        t.computeLoops();
        TimelineViewport view = wholeView(t, 700);
        view.zoomAround(pick(0, 700), pick(1, 50));
        const TimelineLayout layout = layoutTimeline(t, view, textWidth);
        const std::string what = "trial " + std::to_string(trial);
        expectTiled(layout, 700, what);
        expectBracketsApart(layout, 700, what);
        if (::testing::Test::HasFailure()) break;
    }
}

TEST(TimelineViewport, ZoomingKeepsTheTimeUnderThePointerWhereItIs) {
    TimelineViewport view;
    view.setSession(6000);
    view.setWidth(600);
    const struct {
        double x;
        double factor;
    } steps[] = {{450, 4}, {100, 2}, {599, 3}, {0, 1.5}, {300, 0.5}, {20, 0.25}};
    for (const auto& s : steps) {
        const double before = view.tenthsAt(s.x);
        view.zoomAround(s.x, s.factor);
        EXPECT_NEAR(before, view.tenthsAt(s.x), 1e-6) << s.x << " x" << s.factor;
        EXPECT_GE(view.startTenths(), 0);
        EXPECT_LE(view.endTenths(), 6000);
    }
    // Zoomed out past the whole session: the whole session, from its start.
    view.zoomAround(500, 0.01);
    EXPECT_TRUE(view.showsWhole());
    EXPECT_EQ(0, view.startTenths());
    // In at most so far that a tenth is 40 pixels wide.
    view.zoomAround(250, 1e9);
    EXPECT_DOUBLE_EQ(600.0 / MostPixelsPerTenth, view.spanTenths());

    // Near an end, the view stops at the end rather than show time that is not there.
    view.showWhole();
    view.zoomAround(590, 2);
    view.zoomAround(10, 0.8);
    EXPECT_DOUBLE_EQ(6000, view.endTenths());
    view.scrollBy(-100);
    EXPECT_NEAR(6000 - 100 * view.tenthsPerPixel(), view.endTenths(), 1e-6);
    view.scrollBy(-1e6);
    EXPECT_EQ(0, view.startTenths());

    // A session that changes: a whole view stays whole, a zoomed one keeps its scale.
    TimelineViewport whole;
    whole.setWidth(600);
    whole.setSession(6000);
    whole.setSession(9000);
    EXPECT_DOUBLE_EQ(9000, whole.spanTenths());
    view.scrollTo(5000);
    const double span = view.spanTenths();
    view.setSession(4000);
    EXPECT_DOUBLE_EQ(span, view.spanTenths());
    EXPECT_DOUBLE_EQ(4000, view.endTenths());
}
