#pragma once
// The total session time through the loops: every loop body plays once in the straight run and
// then as often as its repeat count says; loops may nest three deep and the whole session may
// last at most one week.

#include "compiler/PlayedRuns.h"
#include "session/NumberText.h"
#include "session/SegmentRecord.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace quorvel {

constexpr int64_t SessionTimeLimitTenths = 6048000; // 604800 seconds, one week

// The segment's time (its time text normalised) and loop fields.
TimedSegment timedSegmentOf(const SegmentRecord& r, const NumberFormat& fmt);

struct SessionTimeWalk {
    enum class Outcome { Completed, TimeLimitExceeded, NestingTooDeep };
    Outcome outcome = Outcome::Completed;
    int64_t tenths = 0; // the total when completed
    int segment = 0;    // the segment whose loop would nest a fourth level
};

// Gives the result of playing the session through segment by segment (the straight run, and
// inside each loop start its repetitions, a loop start met inside a repetition nesting one level
// deeper), reporting the first problem that run would meet: the running total passing the limit
// or a fourth nesting level. It sums each loop body once and multiplies instead of playing every
// repetition, so even a week-long session of nested loops takes a few microseconds.
SessionTimeWalk walkSessionTime(const std::vector<TimedSegment>& segments);

// The session in the order the unit plays it: a loop plays its body through and then again as
// often as it repeats, before the run goes on after its last segment. The plays are those the
// session-time walk counts, in that order, so the times agree with walkSessionTime to the tenth.
class SessionPlayOrder {
  public:
    explicit SessionPlayOrder(const std::vector<TimedSegment>& segments);

    // The walk's result; the order has plays only when it completed.
    const SessionTimeWalk& walk() const { return walk_; }
    int64_t totalTenths() const;
    // The play running at `tenths` from the start.
    SegmentPlay playAt(int64_t tenths) const;

  private:
    SessionTimeWalk walk_;
    PlayedRuns runs_;
};

// Hours padded to three characters, then minutes, seconds and tenths: 1234 -> "  0:02:03.4".
QString sessionTimeText(int64_t tenths);

inline const QString SessionTimeLimitTitle = "Maximum Session Time has exceeded Limit!";
QString sessionTimeLimitMessage(const NumberFormat& fmt);
inline const QString LoopNestingTitle = "Loop Nesting Error !";
QString loopNestingMessage(int segment);

} // namespace quorvel
