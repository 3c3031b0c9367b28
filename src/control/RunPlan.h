#pragma once
// Which segments a live run plays, in what order: the range from the two segment-number boxes
// (or the whole session), with every loop met in it played as the session time counts it (the
// body once, then once more for each repeat), loops nested up to three deep.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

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

struct RunStep {
    int segment = 0;
    bool last = false; // the final segment of the whole run
    bool operator==(const RunStep&) const = default;
};

// Walks the range one segment at a time. A loop plays its body (from its start segment, `length`
// segments, cut at the end of the range) repeat + 1 times, then the walk goes on after the body;
// a loop start inside a body opens a nested loop. A loop start deeper than three levels plays as
// a plain segment. Only the loops being played are held, so a week of repetitions costs nothing
// up front.
class RunWalk {
  public:
    RunWalk(const RunRange& range, LoopLookup loopAt);
    // The next segment to play; nothing once the range is played.
    std::optional<RunStep> next();

  private:
    struct Loop {
        int end = 0;
        int passes = 0;
        int pass = 0;
    };
    struct Level {
        int first = 0;
        int last = 0;
        int depth = 0;
        bool body = false;      // first is the start of the loop being repeated
        bool finalPass = false; // every enclosing loop is on its last pass
        int next = 0;
        std::optional<Loop> loop; // the loop starting at `next` being played
    };

    RunRange range_;
    LoopLookup loopAt_;
    std::vector<Level> levels_;
};

} // namespace quorvel
