/*
 * Maps the biofeedback range sliders to the bytes kept in the settings and in the unit's settings
 * block. Kind and channel pick a byte as 3 × kind + channel. Frequency sliders are stored as they
 * are, in quarter hertz; the others are percent scaled to 0..255. correctRangesForOpening repairs
 * the stored bytes and yields slider values, while storeRangesInBlock and loadRangesFromBlock copy
 * between the sliders or range array and block offsets 15..32 and 34.
 */
#include "biofeedback/BioRanges.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

constexpr int FirstBlockOffset = 15;
constexpr int RepeatBlockOffset = 34;
constexpr int BlockRangeBytes = 18;

} // namespace

// MinBrightness (3) on blue (2) gives byte 11.
int rangeByteIndex(RangeKind kind, int channel) {
    return 3 * static_cast<int>(kind) + channel;
}

bool isFrequency(RangeKind kind) {
    return kind == RangeKind::MaxFrequency || kind == RangeKind::MinFrequency;
}

bool isMaximum(RangeKind kind) {
    // Maxima sit at the even kinds 0, 2 and 4, each followed by its minimum.
    return static_cast<int>(kind) % 2 == 0;
}

RangeKind partnerKind(RangeKind kind) {
    const int k = static_cast<int>(kind);
    return static_cast<RangeKind>(k % 2 == 0 ? k + 1 : k - 1);
}

uint8_t percentToByte(int percent) {
    // 100% gives 255; the clamp keeps percents outside 0..100 inside a byte.
    return static_cast<uint8_t>(std::clamp(std::nearbyint(percent * 2.55), 0.0, 255.0));
}

int byteToPercent(uint8_t value) {
    // 255 gives 100 and 102 gives 40.
    return static_cast<int>(std::nearbyint(value / 2.55));
}

uint8_t rangeByteOf(RangeKind kind, int sliderValue) {
    return isFrequency(kind) ? static_cast<uint8_t>(sliderValue) : percentToByte(sliderValue);
}

QString rangeLabel(RangeKind kind, int sliderValue) {
    // A slider at 6 reads "01.50 Hz": 6 / 4 = 1.5, padded with zeros to five characters.
    if (isFrequency(kind)) return QString("%1 Hz").arg(sliderValue / 4.0, 5, 'f', 2, QChar('0'));
    return QString::number(sliderValue) + "%";
}

BioSliderValues correctRangesForOpening(BioRangeBytesArray& ranges) {
    BioSliderValues sliders{};
    for (int c = 0; c < BioChannels; ++c) {
        uint8_t& maxFrequency = ranges[rangeByteIndex(RangeKind::MaxFrequency, c)];
        uint8_t& minFrequency = ranges[rangeByteIndex(RangeKind::MinFrequency, c)];
        // A zero frequency becomes 1, the slider's minimum, before the two are compared.
        if (maxFrequency == 0) maxFrequency = 1;
        if (minFrequency == 0) minFrequency = 1;
        // A stored minimum of 200 under a maximum of 100 becomes 100, both in the array and on the
        // slider.
        minFrequency = std::min(minFrequency, maxFrequency);
        sliders[0][c] = maxFrequency;
        sliders[1][c] = minFrequency;
        // Brightness and duty cycle: the minimum byte is lowered to its maximum, then both are
        // shown in percent.
        for (RangeKind maxKind : {RangeKind::MaxBrightness, RangeKind::MaxDutyCycle}) {
            const uint8_t maximum = ranges[rangeByteIndex(maxKind, c)];
            uint8_t& minimum = ranges[rangeByteIndex(partnerKind(maxKind), c)];
            minimum = std::min(minimum, maximum);
            sliders[static_cast<int>(maxKind)][c] = std::min(byteToPercent(maximum), 100);
            sliders[static_cast<int>(partnerKind(maxKind))][c] =
                std::min(byteToPercent(minimum), 100);
        }
    }
    return sliders;
}

void storeRangesInBlock(SettingsBytes& block, const BioSliderValues& sliders, uint8_t repeats) {
    for (int k = 0; k < RangeKinds; ++k)
        for (int c = 0; c < BioChannels; ++c)
            block[FirstBlockOffset + 3 * k + c] =
                rangeByteOf(static_cast<RangeKind>(k), sliders[k][c]);
    block[RepeatBlockOffset] = repeats;
}

void loadRangesFromBlock(const SettingsBytes& block, BioRangeBytesArray& ranges) {
    // Only the 18 range bytes and the repeat byte are read; the colour-change byte keeps its
    // value.
    for (int k = 0; k < BlockRangeBytes; ++k)
        ranges[k] = block[FirstBlockOffset + k];
    ranges[RepeatByte] = block[RepeatBlockOffset];
}

const QStringList& colourChangeEntries() {
    static const QStringList entries{"Red",      "Green",      "Red Green",     "Blue",
                                     "Red Blue", "Green Blue", "Red Green Blue"};
    return entries;
}

} // namespace quorvel
