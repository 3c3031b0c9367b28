#pragma once
// Which segments a live run plays, in what order: the range from the two segment-number boxes
// (or the whole session), with every loop met in it played its repeat count times, loops nested
// up to three deep.

#include <QString>
#include <functional>

namespace quorvel {

constexpr int MaxRunLoopDepth = 3;

enum class RunMode { Range = 1, WholeSession = 2 };

struct RunRange {
    int from = 1;
    int to = 1;
    bool operator==(const RunRange&) const = default;
};

// The range to play: the whole session, or the two boxes' numbers, the first kept within
// 1..segmentCount and the second at most segmentCount and at least the first.
RunRange runRange(RunMode mode, const QString& firstBox, const QString& secondBox,
                  int segmentCount);

// The loop a segment starts, if any.
struct LoopStartInfo {
    bool starts = false;
    int repeat = 1;
    int length = 1;
};
using LoopLookup = std::function<LoopStartInfo(int segment)>;

// Called for each segment played; `last` marks the final segment of the whole run. Returning
// false stops the walk.
using PlaySegment = std::function<bool(int segment, bool last)>;

// Walks the range. A loop plays its body (from its start segment, `length` segments, cut at the
// end of the range) `repeat` times, then the walk goes on after the body; a loop start inside a
// body opens a nested loop. A loop start deeper than three levels plays as a plain segment.
// False when `play` stopped the walk.
bool walkRun(const RunRange& range, const LoopLookup& loopAt, const PlaySegment& play);

} // namespace quorvel
