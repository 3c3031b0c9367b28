#pragma once
// A session made ready to be heard and seen before it goes into the unit: its segments repaired
// as the compiler repairs them, each as its ramps, and the order in which the unit plays them
// through the loops. It answers what is playing at any moment; it never changes once made, so a
// player can share it and swap in a new one after an edit.

#include "compiler/SessionTime.h"
#include "preview/SegmentRamp.h"
#include "session/NormalizeSegment.h"

#include <QString>
#include <vector>

namespace quorvel {

// What is playing at a moment of the session.
struct PlayState {
    SegmentPlay play;    // segment 0 outside the session
    double progress = 0; // how far through the segment, 0 at its start to 1 at its end
    std::array<ChannelValues, LightChannels> channels{};
    std::array<SideValues, SoundSides> sides{};
};

class PreviewSession {
  public:
    PreviewSession(const std::vector<SegmentRecord>& records, const NormalizeOptions& options);

    // Empty when the session can be played; otherwise why not, in the editor's words (a fourth
    // nested loop, more than a week, no segments at all).
    const QString& problem() const { return problem_; }
    bool playable() const { return problem_.isEmpty(); }

    int segmentCount() const { return static_cast<int>(ramps_.size()); }
    const SegmentRamp& segment(int n) const { return ramps_[n - 1]; }
    const SessionPlayOrder& order() const { return order_; }
    int64_t totalTenths() const { return order_.totalTenths(); }
    double seconds() const { return double(totalTenths()) / 10.0; }

    // The values at `seconds` from the start; segment 0 outside the session.
    PlayState stateAt(double seconds) const;
    // The values `progress` of the way through a play (from order().playAt()).
    PlayState stateIn(const SegmentPlay& play, double progress) const;

  private:
    std::vector<SegmentRamp> ramps_;
    SessionPlayOrder order_;
    QString problem_;
};

} // namespace quorvel
