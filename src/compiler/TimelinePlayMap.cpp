#include "compiler/TimelinePlayMap.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

std::vector<TimedSegment> timedSegmentsOf(const SessionTimeline& timeline) {
    std::vector<TimedSegment> timed;
    timed.reserve(timeline.segments.size());
    for (const TimelineSegment& s : timeline.segments)
        timed.push_back({s.tenths, s.loopStart, s.loopRepeat, s.loopLength});
    return timed;
}

bool holds(const TimelineLoop& loop, int segment) {
    return loop.first <= segment && segment <= loop.last;
}

} // namespace

TimelinePlayMap::TimelinePlayMap(const SessionTimeline& timeline)
    : timeline_(timeline), order_(timedSegmentsOf(timeline)) {}

TimelineSpot TimelinePlayMap::spotAt(double seconds) const {
    const double tenths = seconds * 10.0;
    if (!std::isfinite(tenths) || tenths < 0 || tenths >= double(order_.totalTenths())) return {};
    // The tenth a moment names, even when its binary form falls a hair short of it.
    const SegmentPlay play = order_.playAt(static_cast<int64_t>(std::floor(tenths + 1e-6)));
    if (play.segment == 0 || play.tenths <= 0) return {};
    // The plays of a segment come in the order of its loops' passes, the outermost counting
    // slowest, so a play's place among them reads like a number with one digit per loop.
    double index = 0;
    double count = 1;
    for (const LoopPass& loop : play.loops) {
        index = index * loop.passes + (loop.pass - 1);
        count *= loop.passes;
    }
    const double progress = std::clamp((tenths - double(play.startTenths)) / play.tenths, 0.0, 1.0);
    return {play.segment, std::clamp((index + progress) / count, 0.0, 1.0)};
}

std::vector<TimelinePlayMap::Loop> TimelinePlayMap::loopsAround(int segment) const {
    const auto& s = timeline_.segments;
    std::vector<Loop> loops;
    for (const TimelineLoop& loop : timeline_.loops) {
        if (!holds(loop, segment)) continue;
        // A pass plays each segment of the body as often as it plays in all, shared among the
        // plays of the loop's first segment.
        double body = 0;
        for (int c = loop.first; c <= loop.last; ++c)
            body += s[c - 1].playedTenths();
        body /= double(std::max<int64_t>(1, s[loop.first - 1].plays));
        loops.push_back({std::llround(body), loop.repeats + 1});
    }
    return loops;
}

double TimelinePlayMap::secondsAt(int segment, double share) const {
    if (segment < 1 || segment > timeline_.count() || order_.totalTenths() <= 0) return 0;
    // The first play comes once every segment before it has played as often as it does before
    // the loops around both of them begin their second pass.
    double first = 0;
    for (int c = 1; c < segment; ++c) {
        double passesShared = 1;
        for (const TimelineLoop& loop : timeline_.loops)
            if (holds(loop, c) && holds(loop, segment)) passesShared *= loop.repeats + 1;
        first += timeline_.segments[c - 1].playedTenths() / passesShared;
    }
    const std::vector<Loop> loops = loopsAround(segment);
    int64_t count = 1;
    for (const Loop& loop : loops)
        count *= loop.passes;
    const double at = std::clamp(share, 0.0, 1.0) * double(count);
    int64_t index = std::min<int64_t>(static_cast<int64_t>(at), count - 1);
    const double progress = std::min(1.0, at - double(index));
    double tenths = first + progress * timeline_.segments[segment - 1].tenths;
    for (auto loop = loops.rbegin(); loop != loops.rend(); ++loop) {
        tenths += double(index % loop->passes) * double(loop->bodyTenths);
        index /= loop->passes;
    }
    return std::clamp(tenths, 0.0, double(order_.totalTenths())) / 10.0;
}

} // namespace quorvel
