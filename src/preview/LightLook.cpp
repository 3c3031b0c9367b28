#include "preview/LightLook.h"

#include "preview/LightWave.h"

namespace quorvel {

namespace {

// Enough to catch a short square pulse (a duty cycle of 1/255 is narrower, and counts as none).
constexpr int MeanPoints = 256;

} // namespace

double meanLight(const ChannelValues& channel) {
    if (!channel.active) return 0;
    double sum = 0;
    for (double level : lightTrace(channel, MeanPoints, 1))
        sum += level;
    return sum / MeanPoints;
}

std::vector<double> lightTrace(const ChannelValues& channel, int points, int cycles) {
    std::vector<double> levels(std::max(0, points));
    const SineTable& sine = SineTable::instance();
    for (int i = 0; i < points; ++i)
        levels[i] = channelLight(channel, double(i) * cycles / points, sine);
    return levels;
}

} // namespace quorvel
