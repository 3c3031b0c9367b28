#pragma once
// A segment as it plays: every light and sound parameter moving in a straight line from its start
// value to its end value over the segment's time, and the switches that hold for the whole of it.

#include "session/SegmentRecord.h"

#include <array>

namespace quorvel {

constexpr int LightChannels = 4; // red, green, blue, white

enum class Waveform { Sine = 0, Square = 1, Triangle = 2, User = 3 };

struct Ramp {
    double start = 0;
    double end = 0;
    // The value at `progress` (0 at the segment's start, 1 at its end).
    double at(double progress) const { return start + (end - start) * progress; }
};

// One LED channel at a moment. Amplitude, DC offset, duty cycle and phase keep the record's
// 0..255 scale (they are fractions on the way, as a ramp passes between two bytes).
struct ChannelValues {
    bool active = false;
    Waveform waveform = Waveform::Sine;
    double frequency = 0; // Hz
    double amplitude = 0;
    double dcOffset = 127; // 127: no offset
    double dutyCycle = 127;
    double phase = 0;
    bool operator==(const ChannelValues&) const = default;
};

// One sound side at a moment.
struct SideValues {
    bool soundOn = false; // the segment's sound switch, shared by both sides
    double pitch = 0;     // Hz
    double volume = 0;    // 0..255
    bool modulated = false;
    bool inverted = false; // modulation phase 180 degrees
    int followChannel = 0; // the LED channel the modulation follows
    bool operator==(const SideValues&) const = default;
};

struct ChannelRamp {
    bool active = false;
    Waveform waveform = Waveform::Sine;
    Ramp frequency, amplitude, dcOffset, dutyCycle, phase;
    ChannelValues at(double progress) const;
};

struct SideRamp {
    bool soundOn = false;
    Ramp pitch, volume;
    bool modulated = false;
    bool inverted = false;
    int followChannel = 0;
    SideValues at(double progress) const;
};

struct SegmentRamp {
    std::array<ChannelRamp, LightChannels> channels;
    std::array<SideRamp, SoundSides> sides;
};

// The ramps of a record as the compiler reads it (already normalised: frequencies and pitches
// within their limits).
SegmentRamp segmentRampOf(const SegmentRecord& r);

} // namespace quorvel
