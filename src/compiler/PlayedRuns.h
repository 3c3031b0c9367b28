#pragma once
// The session in the order the unit plays it, held compactly. A run is a stretch of plays: the
// whole session, or one pass over a loop's body. A loop's repetitions stand in the run as one
// item pointing to the run of its body, so even a week of nested loops takes a few hundred items
// and any moment of it is found in a few steps. The live run, the preview and the timeline all
// read the order from here, so they cannot disagree about which segment plays when.

#include <cstdint>
#include <vector>

namespace quorvel {

constexpr int MaxLoopNesting = 3;

struct TimedSegment {
    int tenths = 0;
    bool loopStart = false;
    int loopRepeat = 0;
    int loopLength = 0;
};

// One loop around a played segment: the loop starting on `firstSegment`, in its pass `pass` of
// `passes` (its repeat count and one); pass 1 is the run through the loop that reaches it.
struct LoopPass {
    int firstSegment = 0;
    int pass = 1;
    int passes = 1;
    bool operator==(const LoopPass&) const = default;
};

// One play of a segment in the played session.
struct SegmentPlay {
    int segment = 0;             // from 1; 0 when the moment lies outside the session
    int64_t startTenths = 0;     // when this play begins, from the start of the session
    int tenths = 0;              // how long it lasts
    std::vector<LoopPass> loops; // the loops it is played in, outermost first
};

// A play of `segment`, or (segment 0) the repetitions of the loop starting on `loopStart`: the
// run `body` played `repeats` more times after the loop's first pass.
struct PlayedItem {
    int segment = 0;
    int loopStart = 0;
    int repeats = 0;
    int body = -1;
    int64_t startTenths = 0; // from the start of the run
    int64_t tenths = 0;      // the play's time, or that of all the repetitions
    // The loops of the run in their first pass here, in the order they began (a loop beginning
    // on this play included; for repetitions, the repeating one too).
    std::vector<LoopPass> openLoops;
    // Repetitions: the item on which the loop's first pass began, and the rows of the loop's
    // bracket and of the loops inside its body, both counted from the row of the run. A loop
    // is drawn below every loop still open where it begins, so no two brackets on a row meet.
    int opened = 0;
    int row = 0;
    int bodyRow = 0;

    bool repeatsLoop() const { return segment == 0; }
    int64_t endTenths() const { return startTenths + tenths; }
};

struct PlayedRun {
    std::vector<PlayedItem> items;
    int64_t tenths = 0;
    int level = 0; // 0 for the whole session, 1..3 for a pass over a loop nested that deep
    int rows = 0;  // the deepest bracket row inside, counted from the run's own
};

class PlayedRuns {
  public:
    PlayedRuns() : PlayedRuns(std::vector<TimedSegment>{}) {}
    // Loops nested deeper than three levels are played straight through here; the session-time
    // walk refuses such a session.
    explicit PlayedRuns(const std::vector<TimedSegment>& segments);

    int count() const { return static_cast<int>(runs_.size()); }
    const PlayedRun& run(int index) const { return runs_[index]; }
    const PlayedRun& session() const { return runs_[0]; }
    int64_t totalTenths() const { return runs_[0].tenths; }
    // The item of a run playing `tenths` from the run's start (the last item when past its end).
    int itemAt(int run, int64_t tenths) const;
    // The play running at `tenths` from the start of the session.
    SegmentPlay playAt(int64_t tenths) const;

  private:
    friend class PlayedRunsBuilder;
    std::vector<PlayedRun> runs_;
};

// Times of a session far past one week are held at this, where they no longer move a pixel.
constexpr int64_t PlayedTenthsCap = int64_t(1) << 50;

} // namespace quorvel
