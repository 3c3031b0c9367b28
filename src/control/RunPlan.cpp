#include "control/RunPlan.h"

#include <algorithm>

namespace quorvel {

RunRange runRange(RunMode mode, const QString& firstBox, const QString& secondBox,
                  int segmentCount) {
    const int top = std::max(segmentCount, 1);
    if (mode == RunMode::WholeSession) return {1, top};
    const int from = std::clamp(firstBox.trimmed().toInt(), 1, top);
    const int to = std::max(std::min(secondBox.trimmed().toInt(), top), from);
    return {from, to};
}

namespace {

class Walker {
  public:
    Walker(const RunRange& range, const LoopLookup& loopAt, const PlaySegment& play)
        : range_(range), loopAt_(loopAt), play_(play) {}

    // Plays first..last. `bodyOfLoop`: first is the start of the loop being repeated, whose own
    // mark must not open it again. `finalPass`: every enclosing loop is on its last repetition.
    bool walk(int first, int last, int depth, bool bodyOfLoop, bool finalPass) {
        for (int s = first; s <= last;) {
            const LoopStartInfo loop = loopAt_(s);
            const bool opens =
                loop.starts && !(bodyOfLoop && s == first) && depth < MaxRunLoopDepth;
            if (!opens) {
                if (!play_(s, finalPass && s == range_.to)) return false;
                ++s;
                continue;
            }
            const int end = std::min(last, s + std::max(loop.length, 1) - 1);
            const int repeat = std::max(loop.repeat, 1);
            for (int r = 0; r < repeat; ++r)
                if (!walk(s, end, depth + 1, true, finalPass && r == repeat - 1)) return false;
            s = end + 1;
        }
        return true;
    }

  private:
    const RunRange& range_;
    const LoopLookup& loopAt_;
    const PlaySegment& play_;
};

} // namespace

bool walkRun(const RunRange& range, const LoopLookup& loopAt, const PlaySegment& play) {
    if (range.to < range.from) return true;
    return Walker(range, loopAt, play).walk(range.from, range.to, 0, false, true);
}

} // namespace quorvel
