/*
 * Picks the run's range and walks it with a stack of levels. The bottom level is the range itself,
 * and each loop being played pushes one level for each pass of its body. next pops finished levels
 * until it can return a segment or the stack is empty.
 */
#include "control/RunPlan.h"

#include <algorithm>

namespace quorvel {

RunRange runRange(RunMode mode, const QString& firstBox, const QString& secondBox,
                  int segmentCount) {
    // At least 1 even for an empty session, so the range is never empty.
    const int top = std::max(segmentCount, 1);
    if (mode == RunMode::WholeSession) return {1, top};
    // Text that is not a number reads as 0 and becomes 1. Boxes "7" and "3" with 10 segments give
    // 7..7.
    const int from = std::clamp(firstBox.trimmed().toInt(), 1, top);
    const int to = std::max(std::min(secondBox.trimmed().toInt(), top), from);
    return {from, to};
}

RunWalk::RunWalk(const RunRange& range, LoopLookup loopAt)
    : range_(range), loopAt_(std::move(loopAt)) {
    if (range.to >= range.from)
        levels_.push_back({range.from, range.to, 0, false, true, range.from, std::nullopt});
}

std::optional<RunStep> RunWalk::next() {
    while (!levels_.empty()) {
        const size_t top = levels_.size() - 1;
        Level& level = levels_[top];
        // A level with an open loop pushes one body level per pass until all passes are done, then
        // skips past the body.
        if (level.loop) {
            Loop& loop = *level.loop;
            if (loop.pass < loop.passes) {
                // The body is on the run's final pass only when this is the loop's last pass and
                // every enclosing level is final too.
                const bool lastPass = ++loop.pass == loop.passes;
                const Level body{
                    level.next, loop.end,    level.depth + 1, true, level.finalPass && lastPass,
                    level.next, std::nullopt};
                levels_.push_back(body);
                continue;
            }
            level.next = loop.end + 1;
            level.loop.reset();
            continue;
        }
        if (level.next > level.last) {
            levels_.pop_back();
            continue;
        }
        const int s = level.next;
        const LoopStartInfo info = loopAt_(s);
        // A body's own first segment does not reopen its loop, which would otherwise repeat
        // without end.
        const bool opens =
            info.starts && !(level.body && s == level.first) && level.depth < MaxRunLoopDepth;
        if (opens) {
            // A loop at segment 5 with length 3 and repeat 2 ends at 7 (cut at the level's last
            // segment) and plays 5, 6, 7 three times. A length below 1 counts as 1 and a negative
            // repeat as 0.
            level.loop = Loop{std::min(level.last, s + std::max(info.length, 1) - 1),
                              std::max(info.repeat, 0) + 1, 0};
            continue;
        }
        ++level.next;
        // A step is marked last only at the range's end on the final pass of every loop.
        return RunStep{s, level.finalPass && s == range_.to};
    }
    return std::nullopt;
}

} // namespace quorvel
