#include "compiler/PlayedRuns.h"

#include <algorithm>
#include <array>

namespace quorvel {

namespace {

int64_t cappedSum(int64_t a, int64_t b) {
    return std::min(a + b, PlayedTenthsCap);
}

int64_t cappedProduct(int64_t a, int64_t times) {
    if (a == 0 || times == 0) return 0;
    return a > PlayedTenthsCap / times ? PlayedTenthsCap : std::min(a * times, PlayedTenthsCap);
}

} // namespace

// Builds the runs as the unit plays them: a run plays its segments in turn; a loop begins on its
// first segment, and its repetitions follow where the run reaches the loop's last segment (or
// its own end, for a loop reaching past it), innermost first where several end together. Inside
// a pass the loop's own first segment does not begin it again, a loop start met inside another
// loop's pass nests a level deeper, and a loop reaching past the end of the one around it takes
// its segments along. The time these runs add up to is the session-time walk's, to the tenth.
class PlayedRunsBuilder {
  public:
    PlayedRunsBuilder(const std::vector<TimedSegment>& segments, std::vector<PlayedRun>& runs)
        : segments_(segments), runs_(runs) {
        for (auto& level : runOf_)
            level.assign(segments.size() + 1, -1);
    }

    int build(int level, int from, int to) {
        const int index = static_cast<int>(runs_.size());
        runs_.emplace_back(); // the place is taken now: building the bodies adds runs after it
        PlayedRun run;
        run.level = level;
        struct Open {
            LoopPass loop;
            int end;
            int item;
            int row;
        };
        std::vector<Open> open;
        const auto openLoops = [&] {
            std::vector<LoopPass> loops;
            for (const Open& o : open)
                loops.push_back(o.loop);
            return loops;
        };
        int64_t time = 0;
        for (int c = from; c <= to; ++c) {
            if (opensLoop(c, level, from)) {
                int row = 1;
                for (const Open& o : open)
                    row = std::max(row, o.row + 1);
                open.push_back({{c, 1, at(c).loopRepeat + 1},
                                std::max(c, std::min(loopEnd(c), to)),
                                static_cast<int>(run.items.size()),
                                row});
                run.rows = std::max(run.rows, row);
            }
            PlayedItem play;
            play.segment = c;
            play.startTenths = time;
            play.tenths = std::max(0, at(c).tenths);
            play.openLoops = openLoops();
            time = cappedSum(time, play.tenths);
            run.items.push_back(std::move(play));
            for (int k = static_cast<int>(open.size()) - 1; k >= 0; --k) {
                if (open[k].end != c) continue;
                const int start = open[k].loop.firstSegment;
                PlayedItem repeats;
                repeats.loopStart = start;
                repeats.repeats = at(start).loopRepeat;
                repeats.body = bodyRun(level + 1, start);
                repeats.startTenths = time;
                repeats.tenths = cappedProduct(runs_[repeats.body].tenths, repeats.repeats);
                repeats.openLoops = openLoops();
                repeats.opened = open[k].item;
                repeats.row = open[k].row;
                for (const Open& o : open)
                    repeats.bodyRow = std::max(repeats.bodyRow, o.row);
                run.rows = std::max(run.rows, repeats.bodyRow + runs_[repeats.body].rows);
                time = cappedSum(time, repeats.tenths);
                run.items.push_back(std::move(repeats));
                open.erase(open.begin() + k);
            }
        }
        run.tenths = time;
        runs_[index] = std::move(run);
        return index;
    }

  private:
    const TimedSegment& at(int m) const { return segments_[m - 1]; }
    int loopEnd(int m) const {
        return std::min(m + at(m).loopLength - 1, static_cast<int>(segments_.size()));
    }
    bool opensLoop(int c, int level, int from) const {
        if (!at(c).loopStart || at(c).loopRepeat <= 0 || (level > 0 && c == from)) return false;
        return level < MaxLoopNesting && loopEnd(c) >= c;
    }
    // A pass over a loop's body depends only on its level and its first segment.
    int bodyRun(int level, int start) {
        int& memo = runOf_[level][start];
        if (memo < 0) memo = build(level, start, loopEnd(start));
        return memo;
    }

    const std::vector<TimedSegment>& segments_;
    std::vector<PlayedRun>& runs_;
    std::array<std::vector<int>, MaxLoopNesting + 1> runOf_; // [level][first segment]
};

PlayedRuns::PlayedRuns(const std::vector<TimedSegment>& segments) {
    PlayedRunsBuilder(segments, runs_).build(0, 1, static_cast<int>(segments.size()));
}

int PlayedRuns::itemAt(int run, int64_t tenths) const {
    const std::vector<PlayedItem>& items = runs_[run].items;
    const auto after =
        std::upper_bound(items.begin(), items.end(), tenths,
                         [](int64_t t, const PlayedItem& item) { return t < item.startTenths; });
    return std::max(0, static_cast<int>(after - items.begin()) - 1);
}

SegmentPlay PlayedRuns::playAt(int64_t tenths) const {
    SegmentPlay play;
    if (tenths < 0 || tenths >= totalTenths()) return play;
    int run = 0;
    int64_t base = 0; // where the run being searched began
    for (;;) {
        const PlayedItem& item = runs_[run].items[itemAt(run, tenths - base)];
        if (!item.repeatsLoop()) {
            play.loops.insert(play.loops.end(), item.openLoops.begin(), item.openLoops.end());
            play.segment = item.segment;
            play.startTenths = base + item.startTenths;
            play.tenths = static_cast<int>(item.tenths);
            return play;
        }
        const int64_t body = runs_[item.body].tenths;
        if (body <= 0) return {}; // only a session held at the cap gets here
        const int64_t pass =
            std::min<int64_t>((tenths - base - item.startTenths) / body, item.repeats - 1);
        for (const LoopPass& o : item.openLoops)
            if (o.firstSegment != item.loopStart) play.loops.push_back(o);
        play.loops.push_back({item.loopStart, static_cast<int>(pass) + 2, item.repeats + 1});
        base += item.startTenths + pass * body;
        run = item.body;
    }
}

} // namespace quorvel
