/*
 * Holds the audio-strobe panel's state and drives the unit through the shared AudioContext. toggle
 * switches the unit's mode and loads the panel from the last settings block. test sends the
 * colours, the noise floor and the gains. saveAsDefault tests first, then passes a change of the
 * block to a SettingsStoreJob run in the unit's job slot. Each of these checks ready before
 * talking to the unit, so a busy slot or a closed port means nothing is sent.
 */
#include "audio/AudioStrobeSetup.h"

#include "audio/SettingsStoreJob.h"

#include <algorithm>

namespace quorvel {

void AudioStrobeSetup::toggle() {
    if (view_.visible) {
        view_.visible = false;
        return;
    }
    // Opening is refused, and the panel stays hidden, if a job is running or the port stays
    // closed.
    if (!c_.ready()) return;
    c_.link.sendModeChange(UnitMode::AudioStrobe);
    // A settings block still on its way loads the panel again when it comes.
    const int version = c_.unitVersion();
    // The panel still loads after the warning; with an unknown core the gains keep their earlier
    // values and only the noise floor and colours come from the block.
    if (version != Dac32Core && version != ClassicCore) showUnexpectedCore(c_.host);
    loadFromSettingsBlock();
    view_.visible = true;
}

void AudioStrobeSetup::loadFromSettingsBlock() {
    const SettingsBytes& block = c_.settingsBlock();
    const int version = c_.unitVersion();
    // Only the classic range is set here; the DAC32 range goes through keepDac32GainRange so that
    // gains outside it are replaced.
    if (version == ClassicCore) view_.gainRange = ClassicGainRange;
    if (version == Dac32Core || version == ClassicCore) {
        view_.gains = gainsFromBlock(block, version);
        if (version == Dac32Core) keepDac32GainRange();
    }
    // A block byte above 25 shows as 25.
    view_.noiseFloor = std::clamp(int(block[StrobeOffset::NoiseFloor]), 0, NoiseFloorMaximum);
    for (int k = 0; k < ColourBoxes; ++k)
        view_.colours[k] = block[StrobeOffset::Colours] & (1 << k);
}

void AudioStrobeSetup::keepDac32GainRange() {
    // Gains are replaced only on the first switch into the DAC32 range: a classic gain of -2
    // becomes 20, while 45 stays 45.
    if (view_.gainRange == Dac32GainRange) return;
    view_.gainRange = Dac32GainRange;
    for (int& g : view_.gains)
        if (g < Dac32GainRange.minimum || g > Dac32GainRange.maximum) g = Dac32GainFallback;
}

void AudioStrobeSetup::sendGains() {
    const int version = c_.unitVersion();
    std::vector<CodecWord> words;
    if (version == Dac32Core)
        words = dac32GainWords(view_.gains[RightGain], view_.gains[LeftGain]);
    else if (version == ClassicCore)
        words = classicGainWords(view_.gains[RightGain], view_.gains[LeftGain]);
    else
        showUnexpectedCore(c_.host);
    for (CodecWord w : words)
        sendCodecWord(c_.link, w);
}

bool AudioStrobeSetup::test() {
    if (!c_.ready()) return false;
    c_.link.sendModeChange(UnitMode::AudioStrobe);
    c_.link.send(colourMessage(colourByte(view_.colours)));
    c_.link.send(noiseFloorMessage(view_.noiseFloor));
    sendGains();
    return true;
}

void AudioStrobeSetup::saveAsDefault() {
    if (!test()) return;
    const int version = c_.unitVersion();
    const bool gainsKnown = version == Dac32Core || version == ClassicCore;
    if (!gainsKnown) showUnexpectedCore(c_.host);
    // The lambda holds a copy of the view, so panel edits made while the job runs do not change
    // what gets stored; with an unknown core the gain bytes stay as they were read.
    auto change = [version, gainsKnown, v = view_](SettingsBytes& block) {
        if (gainsKnown) storeGains(block, version, v.gains[RightGain], v.gains[LeftGain]);
        block[StrobeOffset::NoiseFloor] = static_cast<uint8_t>(v.noiseFloor);
        block[StrobeOffset::Colours] = colourByte(v.colours);
    };
    c_.slot.run(new SettingsStoreJob(c_, change, {.modeAfter = UnitMode::AudioStrobe}));
}

} // namespace quorvel
