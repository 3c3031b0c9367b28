#pragma once
// How the light view shows an LED channel without flickering: the brightness the eye takes in
// over the flicker (the mean over one cycle) and the shape of the flicker drawn over a fixed
// number of cycles, whatever its frequency.

#include "preview/SegmentRamp.h"

#include <vector>

namespace quorvel {

// 0 dark .. 1 full; 0 for a channel switched off.
double meanLight(const ChannelValues& channel);
// The channel's light at `points` evenly spaced moments of `cycles` cycles (0 .. 1 each).
std::vector<double> lightTrace(const ChannelValues& channel, int points, int cycles);

} // namespace quorvel
