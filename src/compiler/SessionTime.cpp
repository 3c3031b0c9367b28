/*
 * Sums the session time through its loops and holds the error texts for that sum. Walker goes
 * through the straight run segment by segment. At each loop start with a positive repeat it asks
 * pass for that loop's body time at level 1, and pass recurses one level deeper for each loop
 * start inside. pass keeps its result by level and first segment, so each body is summed once and
 * multiplied by its repeat count. SessionPlayOrder pairs that walk with the played runs and gives
 * plays only when the walk completed.
 */
#include "compiler/SessionTime.h"

#include <algorithm>
#include <array>

namespace quorvel {

namespace {

// Totals only matter up to the limit; holding them there keeps every product in range.
constexpr int64_t Saturation = SessionTimeLimitTenths + 1;
// A total already over the limit stays over after each later addition, so every test against
// SessionTimeLimitTenths keeps firing once it has been passed.
int64_t capped(int64_t v) {
    return std::min(v, Saturation);
}

// The last segment of the loop starting on m; a loop reaching past the session ends with it.
int loopEndOf(const std::vector<TimedSegment>& segments, int m) {
    // A loopLength of 0 or less gives an end before m, so pass runs through no segment and the
    // body's time is 0.
    return std::min(m + segments[m - 1].loopLength - 1, static_cast<int>(segments.size()));
}

// One pass over a loop body at a nesting level: its time, or the first fourth-level loop start
// it meets with the time played up to and including that segment.
struct BodyPass {
    bool known = false;
    int64_t total = 0;
    // 0 while the body nests no deeper than allowed; otherwise it is the segment reported as
    // NestingTooDeep.
    int nestingSegment = 0;
    int64_t timeToNesting = 0;
};

class Walker {
  public:
    explicit Walker(const std::vector<TimedSegment>& segments)
        : segments_(segments), top_(static_cast<int>(segments.size())) {
        // The vectors are sized once here and never resized, so the references that pass holds and
        // returns across its recursion stay valid.
        for (auto& level : passes_)
            level.resize(segments.size() + 1);
    }

    SessionTimeWalk run() {
        using Outcome = SessionTimeWalk::Outcome;
        int64_t total = 0;
        // Every segment is visited here, including those inside loop bodies: the straight run
        // plays each body's first pass, so only the extra repetitions are added at a loop start.
        // Example: times 10 and 20, with a loop on segment 1 of length 2 and repeat 2, give 10,
        // then 10 + 2 × 30 = 70, then 90, which is three passes of 30.
        for (int m = 1; m <= top_; ++m) {
            total = capped(total + at(m).tenths);
            if (total > SessionTimeLimitTenths) return {Outcome::TimeLimitExceeded, total, 0};
            if (at(m).loopStart && at(m).loopRepeat > 0) {
                const BodyPass& body = pass(1, m);
                if (body.nestingSegment != 0) {
                    // A too-deep loop reached only after the limit is passed is reported as the
                    // time problem, because the run would meet the limit first.
                    if (capped(total + body.timeToNesting) > SessionTimeLimitTenths)
                        return {Outcome::TimeLimitExceeded, Saturation, 0};
                    return {Outcome::NestingTooDeep, 0, body.nestingSegment};
                }
                total = capped(total + at(m).loopRepeat * body.total);
                if (total > SessionTimeLimitTenths) return {Outcome::TimeLimitExceeded, total, 0};
            }
        }
        return {Outcome::Completed, total, 0};
    }

  private:
    const TimedSegment& at(int m) const { return segments_[m - 1]; }
    int loopEnd(int m) const { return loopEndOf(segments_, m); }

    // A body pass depends only on its level and its first segment, so each is summed once.
    const BodyPass& pass(int level, int start) {
        BodyPass& memo = passes_[level][start];
        if (memo.known) return memo;
        BodyPass result;
        int64_t time = 0;
        // The body runs from its start to its clipped end; the bound is recomputed each step but
        // does not change.
        for (int c = start; c <= loopEnd(start); ++c) {
            time = capped(time + at(c).tenths);
            // The body's own first segment began this pass, so it does not count as a nested
            // start.
            if (c == start || !at(c).loopStart) continue;
            // At the deepest level any further loop start counts as a fourth level. This is
            // checked before its repeat count, so even a start with zero repeats is reported
            // there.
            if (level == MaxLoopNesting) {
                result.nestingSegment = c;
                result.timeToNesting = time;
                break;
            }
            if (at(c).loopRepeat <= 0) continue;
            const BodyPass& inner = pass(level + 1, c);
            if (inner.nestingSegment != 0) {
                result.nestingSegment = inner.nestingSegment;
                // The reported time is this body's time up to the inner start plus the inner
                // body's time up to the segment that nests too deep.
                result.timeToNesting = capped(time + inner.timeToNesting);
                break;
            }
            // The inner loop's first pass was already added segment by segment in this body, so
            // only its repeats are multiplied in.
            time = capped(time + at(c).loopRepeat * inner.total);
        }
        result.total = time;
        result.known = true;
        memo = result;
        return memo;
    }

    const std::vector<TimedSegment>& segments_;
    const int top_;
    std::array<std::vector<BodyPass>, MaxLoopNesting + 1> passes_; // [level][first segment]
};

} // namespace

TimedSegment timedSegmentOf(const SegmentRecord& r, const NumberFormat& fmt) {
    return {timeTextToTenths(normalizeTimeText(r.segmentTime, fmt), fmt), r.loopStarts(),
            r.loopRepeat, r.loopLength};
}

SessionTimeWalk walkSessionTime(const std::vector<TimedSegment>& segments) {
    return Walker(segments).run();
}

SessionPlayOrder::SessionPlayOrder(const std::vector<TimedSegment>& segments)
    : walk_(walkSessionTime(segments)), runs_(segments) {}

int64_t SessionPlayOrder::totalTenths() const {
    // A walk stopped by the limit or by too-deep nesting gives 0, so playAt below then answers
    // every moment with an empty play.
    return walk_.outcome == SessionTimeWalk::Outcome::Completed ? walk_.tenths : 0;
}

SegmentPlay SessionPlayOrder::playAt(int64_t tenths) const {
    if (tenths < 0 || tenths >= totalTenths()) return {};
    return runs_.playAt(tenths);
}

QString sessionTimeText(int64_t tenths) {
    // There are 36000 tenths in an hour and 600 in a minute. For example, 36615 gives 1 hour, 1
    // minute and 15 tenths, which reads "  1:01:01.5".
    const int64_t hours = tenths / 36000;
    const int64_t minutes = (tenths % 36000) / 600;
    const int64_t secondTenths = tenths % 600;
    const QString seconds =
        QString::number(secondTenths / 10) + "." + QString::number(secondTenths % 10);
    return QString::number(hours).rightJustified(3, ' ') + ":" +
           QString::number(minutes).rightJustified(2, '0') + ":" + seconds.rightJustified(4, '0');
}

QString sessionTimeLimitMessage(const NumberFormat& fmt) {
    // The format's digit group separator is placed inside 604800.
    return QString("The total session time has exceeded\nthe maximum time of 604") +
           fmt.digitGroupSeparator +
           "800 seconds. (1 week)\nPlease edit the Looping Table or\nSegment Times to correct "
           "this condition.";
}

QString loopNestingMessage(int segment) {
    return "Segment " + QString::number(segment) +
           " refers to a forth nested loop.\nQuorvel handles a maximum of three nested loops.\n"
           "Please edit the Looping Table to correct this error.";
}

} // namespace quorvel
