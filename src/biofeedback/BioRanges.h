#pragma once
// The ranges within which a biofeedback light product may move each colour channel (red, green,
// blue): frequency in quarter hertz (1..255), brightness and duty cycle in steps of 1/255 (sliders
// show percent), each with a maximum and a minimum; then the colour-change byte and the repeat
// byte. Byte k of the ranges is kept in the settings file and, for k = 0..17, at settings-block
// offset 15 + k; the repeat byte at offset 34. Those offsets are the DAC32's default volumes too.

#include "audio/AudioContext.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace quorvel {

constexpr int BioRangeBytes = 20;
constexpr int BioChannels = 3;
constexpr int ColourChangeByte = 18;
constexpr int RepeatByte = 19;
constexpr int RangeKinds = 6;
constexpr int FrequencySliderMinimum = 1;
constexpr int FrequencySliderMaximum = 255;
constexpr int PercentSliderMaximum = 100;
constexpr int RepeatSliderMinimum = 1;
constexpr int RepeatSliderMaximum = 255;

using BioRangeBytesArray = std::array<uint8_t, BioRangeBytes>;

// The six sliders of a channel, in the order of the ranges.
enum class RangeKind {
    MaxFrequency = 0,
    MinFrequency,
    MaxBrightness,
    MinBrightness,
    MaxDutyCycle,
    MinDutyCycle
};

int rangeByteIndex(RangeKind kind, int channel);
bool isFrequency(RangeKind kind);
bool isMaximum(RangeKind kind);
// The other end of the same range (maximum <-> minimum).
RangeKind partnerKind(RangeKind kind);

// Percent to the unit's 0..255 (x 2.55, to the nearest) and back (to the nearest whole percent).
uint8_t percentToByte(int percent);
int byteToPercent(uint8_t value);
// The byte a slider's value is stored as.
uint8_t rangeByteOf(RangeKind kind, int sliderValue);

// "00.25 Hz" for a frequency slider at 1; "40%" for a percent slider at 40.
QString rangeLabel(RangeKind kind, int sliderValue);

// Slider values by kind, then channel.
using BioSliderValues = std::array<std::array<int, BioChannels>, RangeKinds>;

// What the window shows on opening, after the ranges are put right: zero frequencies become 1
// and a minimum above its maximum is made equal to it.
BioSliderValues correctRangesForOpening(BioRangeBytesArray& ranges);

// "Program Lumaflare Defaults": the sliders and the repeat byte into the settings block.
void storeRangesInBlock(SettingsBytes& block, const BioSliderValues& sliders, uint8_t repeats);
// The ranges a core-1500 unit's settings block holds (the colour-change byte is not kept there).
void loadRangesFromBlock(const SettingsBytes& block, BioRangeBytesArray& ranges);

// "Red", "Green", "Red Green", "Blue", "Red Blue", "Green Blue", "Red Green Blue".
const QStringList& colourChangeEntries();

} // namespace quorvel
