/*
 * Turns a stored segment record into straight-line ramps. Each parameter's start value sits at the
 * channel's or side's index and its end value one block further on. The per-side sound switches
 * come out of the record's flag bits.
 */
#include "preview/SegmentRamp.h"

namespace quorvel {

namespace {

// Index c holds the start and c + LightChannels the end, so values[1] and values[5] make channel
// 1's ramp.
template <typename T> Ramp rampOf(const std::array<T, 8>& values, int channel) {
    return {double(values[channel]), double(values[channel + LightChannels])};
}

template <typename T> Ramp soundRampOf(const std::array<T, 4>& values, int side) {
    return {double(values[side]), double(values[side + SoundSides])};
}

} // namespace

ChannelValues ChannelRamp::at(double progress) const {
    return {active,
            waveform,
            frequency.at(progress),
            amplitude.at(progress),
            dcOffset.at(progress),
            dutyCycle.at(progress),
            phase.at(progress)};
}

SideValues SideRamp::at(double progress) const {
    return {soundOn, pitch.at(progress), volume.at(progress), modulated, inverted, followChannel};
}

SegmentRamp segmentRampOf(const SegmentRecord& r) {
    SegmentRamp s;
    for (int c = 0; c < LightChannels; ++c) {
        ChannelRamp& ch = s.channels[c];
        ch.active = r.channelActive[c] != 0;
        // Only the low two bits pick the waveform, so every byte maps to one of the four Waveform
        // values.
        ch.waveform = static_cast<Waveform>(r.waveform[c] & 3);
        ch.frequency = rampOf(r.frequency, c);
        ch.amplitude = rampOf(r.amplitude, c);
        ch.dcOffset = rampOf(r.dcOffset, c);
        ch.dutyCycle = rampOf(r.dutyCycle, c);
        ch.phase = rampOf(r.phase, c);
    }
    struct Bits {
        uint16_t on, inverted, follow;
        int shift;
    };
    // Each side has its own on, phase-180 and follow bits; shifting the masked follow bits down by
    // 4 or 8 turns them into a channel number.
    const Bits bits[SoundSides] = {
        {SegmentFlag::LeftModOn, SegmentFlag::LeftModPhase180, SegmentFlag::LeftModFollowMask, 4},
        {SegmentFlag::RightModOn, SegmentFlag::RightModPhase180, SegmentFlag::RightModFollowMask,
         8}};
    for (int side = 0; side < SoundSides; ++side) {
        SideRamp& sd = s.sides[side];
        // Both sides take the record's single soundActive switch.
        sd.soundOn = r.soundActive != 0;
        sd.pitch = soundRampOf(r.pitch, side);
        sd.volume = soundRampOf(r.volume, side);
        sd.modulated = r.flags & bits[side].on;
        sd.inverted = r.flags & bits[side].inverted;
        sd.followChannel = (r.flags & bits[side].follow) >> bits[side].shift;
    }
    return s;
}

} // namespace quorvel
