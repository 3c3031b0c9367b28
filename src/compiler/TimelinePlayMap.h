#pragma once
// Where a moment of the played session lies on the timeline, and the moment a point of the
// timeline stands for. A segment's box is as wide as all its plays together, so a segment played
// several times (in loops) shares its box among its plays in the order they come: the first play
// takes the first part of the box, the last play the last. A cursor that follows the session
// thus moves forward through each box, and a click on a box lands on the play drawn there.

#include "compiler/SessionTime.h"
#include "compiler/SessionTimeline.h"

namespace quorvel {

struct TimelineSpot {
    int segment = 0;  // from 1; 0 outside the session
    double share = 0; // how far along the segment's box, 0 at its left edge to 1 at its right
};

class TimelinePlayMap {
  public:
    explicit TimelinePlayMap(const SessionTimeline& timeline = {});

    double seconds() const { return double(order_.totalTenths()) / 10.0; }
    TimelineSpot spotAt(double seconds) const;
    // The moment `share` of the way along segment's box; 0 for a segment not in the session.
    double secondsAt(int segment, double share) const;

  private:
    struct Loop {
        int64_t bodyTenths = 0; // one pass over the loop's body, its inner loops repeated
        int passes = 1;
    };
    // The loops around a segment, outermost first.
    std::vector<Loop> loopsAround(int segment) const;

    SessionTimeline timeline_;
    SessionPlayOrder order_;
};

} // namespace quorvel
