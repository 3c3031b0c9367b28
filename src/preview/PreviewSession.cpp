#include "preview/PreviewSession.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// The records repaired as the compiler repairs each one before it compiles it: their ramps, and
// the order of their plays by the times the session-time walk reads from them.
SessionPlayOrder prepare(std::vector<SegmentRecord> records, const NormalizeOptions& options,
                         std::vector<SegmentRamp>& ramps) {
    std::vector<TimedSegment> timed;
    int n = 0;
    for (SegmentRecord& r : records) {
        normalizeRecord(r, ++n, options);
        timed.push_back(timedSegmentOf(r, options.format));
        ramps.push_back(segmentRampOf(r));
    }
    return SessionPlayOrder(std::move(timed));
}

} // namespace

PreviewSession::PreviewSession(const std::vector<SegmentRecord>& records,
                               const NormalizeOptions& options)
    : order_(prepare(records, options, ramps_)) {
    switch (order_.walk().outcome) {
    case SessionTimeWalk::Outcome::Completed:
        if (records.empty()) problem_ = "the session has no segments";
        break;
    case SessionTimeWalk::Outcome::NestingTooDeep:
        problem_ = loopNestingMessage(order_.walk().segment);
        break;
    default:
        problem_ = sessionTimeLimitMessage(options.format);
        break;
    }
}

PlayState PreviewSession::stateAt(double seconds) const {
    // A moment given in seconds lands on the tenth it names even when its binary form falls a
    // hair short of it (2.3 s is tenth 23, not 22).
    const double tenths = std::floor(seconds * 10.0 + 1e-6);
    if (!std::isfinite(tenths) || tenths < 0 || tenths >= double(totalTenths())) return {};
    const SegmentPlay play = order_.playAt(static_cast<int64_t>(tenths));
    const double into = seconds - double(play.startTenths) / 10.0;
    return stateIn(play, std::clamp(into / (play.tenths / 10.0), 0.0, 1.0));
}

PlayState PreviewSession::stateIn(const SegmentPlay& play, double progress) const {
    PlayState state;
    state.play = play;
    if (play.segment < 1 || play.segment > segmentCount()) return state;
    state.progress = progress;
    const SegmentRamp& ramp = segment(play.segment);
    for (int c = 0; c < LightChannels; ++c)
        state.channels[c] = ramp.channels[c].at(progress);
    for (int s = 0; s < SoundSides; ++s)
        state.sides[s] = ramp.sides[s].at(progress);
    return state;
}

} // namespace quorvel
