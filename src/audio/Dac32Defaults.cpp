/*
 * Maps each DAC32 volume slider and unit mode to its byte in the settings block and converts
 * between slider values and stored bytes. Storing adds 128 to analog sliders, reading masks bit 7
 * off and limits the value to the slider range, and labelling masks without limiting, so the three
 * must change together.
 */
#include "audio/Dac32Defaults.h"

#include "audio/Dac32Rules.h"

#include <algorithm>

namespace quorvel {

namespace {

constexpr uint8_t FactoryTable[Dac32Sliders][DefaultVolumeModes] = {
    {148, 148, 127, 148, 148, 148}, {148, 148, 127, 148, 148, 148}, {127, 127, 127, 148, 148, 148},
    {127, 127, 127, 148, 148, 148}, {20, 20, 128, 128, 128, 128},   {20, 20, 128, 128, 128, 128},
};

constexpr int FirstDefaultVolumeOffset = 15;

} // namespace

const QStringList& defaultVolumeModeEntries() {
    static const QStringList entries{"SES", "PC", "dL1", "dL2", "DAS", "AS", "Restore Defaults!"};
    return entries;
}

int defaultVolumeOffset(int slider, int mode) {
    // Slider-major: slider 2, mode 3 is 15 + 12 + 3 = 30; slider 5, mode 5 gives the last offset,
    // 50.
    return FirstDefaultVolumeOffset + DefaultVolumeModes * slider + mode;
}

uint8_t factoryDefaultVolume(int slider, int mode) {
    return FactoryTable[slider][mode];
}

void loadFactoryDefaultVolumes(SettingsBytes& block) {
    for (int k = 0; k < Dac32Sliders; ++k)
        for (int m = 0; m < DefaultVolumeModes; ++m)
            block[defaultVolumeOffset(k, m)] = factoryDefaultVolume(k, m);
}

void storeDefaultVolumes(SettingsBytes& block, int mode, const std::array<int, 6>& sliders) {
    // An analog slider value of 50 is stored as 178; digital sliders are stored unchanged.
    for (int k = 0; k < Dac32Sliders; ++k)
        block[defaultVolumeOffset(k, mode)] =
            static_cast<uint8_t>(sliders[k] + (isAnalogSlider(k) ? 128 : 0));
}

std::array<int, 6> defaultVolumesOf(const SettingsBytes& block, int mode) {
    std::array<int, 6> sliders{};
    for (int k = 0; k < Dac32Sliders; ++k) {
        int v = block[defaultVolumeOffset(k, mode)];
        if (isAnalogSlider(k)) v &= 0x7F;
        // A stored 178 reads back as 50, while a digital byte of 128 becomes 118 and an analog 0
        // becomes 1.
        sliders[k] = std::clamp(v, Dac32SliderMinimum, Dac32SliderMaximum);
    }
    return sliders;
}

QString storedVolumeLabel(int slider, uint8_t stored) {
    if (!isAnalogSlider(slider)) return dacVolumeLabel(slider, stored);
    const int value = stored & 0x7F;
    return dacVolumeLabel(slider, std::min(value, Dac32SliderMaximum));
}

} // namespace quorvel
