#pragma once
// The time axis under the timeline: ticks at round times, labelled in the session's time format
// (hours, minutes, seconds, and tenths once a tick is under a second apart), as close together
// as their labels allow at every zoom.

#include "compiler/TimelineLayout.h"

#include <QString>
#include <vector>

namespace quorvel {

struct TimelineTick {
    int x = 0;
    int64_t tenths = 0;
    QString label; // empty for the small ticks between labelled ones
};

std::vector<TimelineTick> timelineTicks(const TimelineViewport& view, const TextWidth& textWidth);
// "0:01:30", or "0:00:01.5" with tenths.
QString axisTimeText(int64_t tenths, bool withTenths);

} // namespace quorvel
