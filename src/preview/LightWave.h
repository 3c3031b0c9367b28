#pragma once
// What an LED channel shows at a point of its flicker cycle, and the sine both the light and the
// tones are made of. Inline: the synthesiser calls them for every sample.
//
// The light of a channel is amplitude x wave + DC offset, held within dark (0) and full (1):
// - the wave runs from 0 to 1 and spends the share dutyCycle / 255 of each cycle in its upper
//   half (a square is on for that share, a sine or triangle rises and falls within it);
// - amplitude / 255 scales the wave, so an amplitude of 255 with no offset swings fully;
// - the DC offset adds (dcOffset - 127) / 128 of full light, so 127 adds nothing;
// - the phase starts the wave phase / 255 of a cycle ahead.
// The "user" waveform is whatever the unit was given; without it, a sine stands in.

#include "preview/SegmentRamp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvel {

class SineTable {
  public:
    static constexpr int Size = 4096;
    static const SineTable& instance() {
        static const SineTable table;
        return table;
    }
    // sin(2 pi cycle) for a cycle in [0, 1), interpolated: within 1e-6 of the true value.
    float operator()(double cycle) const {
        const double x = cycle * Size;
        const int i = std::clamp(static_cast<int>(x), 0, Size - 1);
        const float f = static_cast<float>(x - i);
        return values_[i] + f * (values_[i + 1] - values_[i]);
    }

  private:
    SineTable() {
        for (int i = 0; i <= Size; ++i)
            values_[i] = static_cast<float>(std::sin(2 * M_PI * i / Size));
    }
    std::array<float, Size + 1> values_;
};

// The wave of a channel (0..1) at `cycle` (its fraction counts), phase and duty cycle applied.
inline double channelWave(const ChannelValues& v, double cycle, const SineTable& sine) {
    double at = cycle + v.phase / 255.0;
    at -= std::floor(at);
    const double duty = std::clamp(v.dutyCycle / 255.0, 0.0, 1.0);
    // The upper half of the wave, [0, 0.5), is stretched over the duty share of the cycle.
    const double w = at < duty ? 0.5 * at / duty : 0.5 + 0.5 * (at - duty) / (1.0 - duty);
    switch (v.waveform) {
    case Waveform::Square:
        return w < 0.5 ? 1.0 : 0.0;
    case Waveform::Triangle: {
        const double t = w < 0.25 ? 4 * w : (w < 0.75 ? 2 - 4 * w : 4 * w - 4);
        return 0.5 + 0.5 * t;
    }
    default:
        return 0.5 + 0.5 * sine(w);
    }
}

// The light of a channel (0 dark .. 1 full) at `cycle`, whether or not the channel is switched on.
inline double channelLight(const ChannelValues& v, double cycle, const SineTable& sine) {
    const double level =
        v.amplitude / 255.0 * channelWave(v, cycle, sine) + (v.dcOffset - 127.0) / 128.0;
    return std::clamp(level, 0.0, 1.0);
}

} // namespace quorvel
