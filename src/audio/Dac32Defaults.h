#pragma once
// The DAC32's default volumes, one per volume slider and unit mode, kept in the unit's settings
// block at offset 15 + 6 x slider + mode (offsets 15..50). Analog volumes are stored with bit 7
// set. The factory table restores them.

#include "audio/AudioContext.h"

#include <QStringList>

namespace quorvel {

constexpr int DefaultVolumeModes = 6;
// The "Restore Defaults!" entry after the six modes of the mode list.
constexpr int RestoreDefaultsEntry = 6;

// "SES", "PC", "dL1", "dL2", "DAS", "AS", "Restore Defaults!".
const QStringList& defaultVolumeModeEntries();

int defaultVolumeOffset(int slider, int mode);
uint8_t factoryDefaultVolume(int slider, int mode);
void loadFactoryDefaultVolumes(SettingsBytes& block);

// Writes the sliders as the defaults of one mode.
void storeDefaultVolumes(SettingsBytes& block, int mode, const std::array<int, 6>& sliders);
// The sliders as one mode's defaults set them: bit 7 removed from analog volumes, limited to the
// sliders' range.
std::array<int, 6> defaultVolumesOf(const SettingsBytes& block, int mode);

// What a stored default volume byte means, as the slider labels say it: an analog volume with
// bit 7 removed, 118 and above "Mute"; a digital volume of 128 and above "Mute". Unlike the
// sliders' values it is not limited to their range, so a stored mute reads "Mute".
QString storedVolumeLabel(int slider, uint8_t stored);

} // namespace quorvel
