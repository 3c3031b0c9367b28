// Which segments a live run plays: the range from the boxes and the loops inside it.

#include "control/RunPlan.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>

using namespace quorvel;

namespace {

struct Loop {
    int repeat;
    int length;
};

// The segments played, the one marked last written with a "*".
QString played(RunRange range, const std::map<int, Loop>& loops) {
    QStringList out;
    const LoopLookup loopAt = [&](int s) {
        const auto it = loops.find(s);
        return it == loops.end() ? LoopStartInfo{}
                                 : LoopStartInfo{true, it->second.repeat, it->second.length};
    };
    RunWalk walk(range, loopAt);
    while (const auto step = walk.next())
        out << QString::number(step->segment) + (step->last ? "*" : "");
    return out.join(' ');
}

} // namespace

TEST(RunRange, BoxesAreKeptWithinTheSession) {
    struct Case {
        RunMode mode;
        const char* first;
        const char* second;
        RunRange expected;
    };
    const Case cases[] = {
        {RunMode::Range, "2", "4", {2, 4}},
        {RunMode::Range, "7", "9", {5, 5}}, // a first box past the end plays the last segment
        {RunMode::Range, "3", "1", {3, 3}}, // the second is raised to the first
        {RunMode::Range, "0", "3", {1, 3}},
        {RunMode::Range, "x", "", {1, 1}},
        {RunMode::WholeSession, "3", "3", {1, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runRange(c.mode, c.first, c.second, 5), c.expected) << c.first << " " << c.second;
}

// A loop plays its body once, then once more for each repeat: R + 1 passes.
TEST(RunPlan, LoopsArePlayedOnceAndThenTheirRepeatCountToThreeLevels) {
    EXPECT_EQ(played({1, 5}, {}), "1 2 3 4 5*");
    EXPECT_EQ(played({1, 5}, {{3, {0, 2}}}), "1 2 3 4 5*");
    EXPECT_EQ(played({1, 5}, {{3, {2, 2}}}), "1 2 3 4 3 4 3 4 5*");
    EXPECT_EQ(played({1, 2}, {{1, {3, 1}}}), "1 1 1 1 2*");
    // A loop inside a loop: 2..4 three times, 3 three times in each pass.
    EXPECT_EQ(played({1, 5}, {{2, {2, 3}}, {3, {2, 1}}}), "1 2 3 3 3 4 2 3 3 3 4 2 3 3 3 4 5*");
    // A range ending inside a loop plays the body up to the range's end; only the final pass
    // carries the end mark.
    EXPECT_EQ(played({2, 4}, {{3, {3, 3}}}), "2 3 4 3 4 3 4 3 4*");
    // A range starting inside a loop's body plays the rest of it once.
    EXPECT_EQ(played({3, 5}, {{2, {4, 3}}}), "3 4 5*");
}

TEST(RunPlan, AFourthLevelPlaysAsAPlainSegment) {
    const QString walk = played({1, 4}, {{1, {2, 4}}, {2, {2, 3}}, {3, {2, 2}}, {4, {2, 1}}});
    EXPECT_EQ(walk.split(' ').size(), 3 * (1 + 3 * (1 + 3 * 2)));
    EXPECT_TRUE(walk.endsWith("3 4*"));
}
