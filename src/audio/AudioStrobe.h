#pragma once
// The audio strobe's settings: which LED colours each audio channel drives (the colour byte), the
// input gain of each channel and the noise floor. The gain is a codec setting whose form depends
// on the core: on the DAC32 it is the audio-strobe volume (stored with bit 7 set at offsets 32
// left and 38 right), on the classic codec a line code and a headphone code per channel (stored
// as 3 - gain in the two nibbles of offset 5).

#include "audio/AudioContext.h"
#include "audio/CodecWord.h"

#include <vector>

namespace quorvel {

constexpr int ColourBoxes = 7; // "chkASclr" 0..2 right R, G, B; 3 "xtra"; 4..6 left R, G, B
constexpr int RightGain = 0;   // "sldrASgain" index
constexpr int LeftGain = 1;
constexpr int NoiseFloorMaximum = 25;

namespace StrobeOffset {
constexpr int ClassicGains = 5;
constexpr int Colours = 6;
constexpr int NoiseFloor = 14;
constexpr int Dac32LeftGain = 32;
constexpr int Dac32RightGain = 38;
} // namespace StrobeOffset

struct GainRange {
    int minimum = -4;
    int maximum = 3;
    int largeStep = 1;
    bool operator==(const GainRange&) const = default;
};
inline constexpr GainRange ClassicGainRange{-4, 3, 1};
inline constexpr GainRange Dac32GainRange{1, 60, 6};
constexpr int Dac32GainFallback = 20;

uint8_t colourByte(const std::array<bool, ColourBoxes>& boxes);
// Checking box k clears its partner (k + 4) And 7 of the other channel; "xtra" has none.
void checkColourBox(std::array<bool, ColourBoxes>& boxes, int box, bool checked);

// The two messages that set the colour byte and the noise floor (command 0x37).
MessageRecord colourMessage(uint8_t colours);
MessageRecord noiseFloorMessage(int noiseFloor);

// The words that send both gains, right channel first.
std::vector<CodecWord> dac32GainWords(int rightGain, int leftGain);
std::vector<CodecWord> classicGainWords(int rightGain, int leftGain);
// Line and headphone codes of a classic gain; a gain outside -4..3 gets those of -1.
CodecWord classicGainCodes(int gain);

// Gains as the settings block holds them: {right, left}.
std::array<int, 2> gainsFromBlock(const SettingsBytes& block, int unitVersion);
void storeGains(SettingsBytes& block, int unitVersion, int rightGain, int leftGain);

// The text of a gain slider while dragged and its tool tip; the noise floor's tool tip.
QString gainText(int gain, int unitVersion);
QString noiseFloorTip(int noiseFloor);

} // namespace quorvel
