/*
 * Keeps the Lumaflare setup view and the settings' range bytes in step. open repairs the stored
 * ranges and fills the view. Each later change writes both the view and settings_.bioRanges, so
 * the settings file keeps what the window shows. programDefaults hands the current sliders to a
 * SettingsStoreJob that writes them into the unit's settings block. open must come first, because
 * moveSlider compares against the slider values it fills.
 */
#include "biofeedback/BiofeedbackSetup.h"

#include "audio/SettingsStoreJob.h"

#include <algorithm>

namespace quorvel {

void BiofeedbackSetup::open() {
    BioRangeBytesArray& ranges = settings_.bioRanges;
    const BioSliderValues sliders = correctRangesForOpening(ranges);
    for (int k = 0; k < RangeKinds; ++k)
        for (int c = 0; c < BioChannels; ++c)
            showSlider(static_cast<RangeKind>(k), c, sliders[k][c]);

    view_.colourChange = settings_.colourChangesAllowed;
    // A stored 1..7 selects entries 0..6 (byte 4 gives "Blue"); 0 or anything above 7 shows no
    // selection.
    view_.colourEntry = ranges[ColourChangeByte] > 0 && ranges[ColourChangeByte] <= 7
                            ? ranges[ColourChangeByte] - 1
                            : -1;
    view_.repeat = settings_.repeatingAllowed;
    // Clamped to the slider's 1..255, so a stored 0 shows as 1.
    view_.repeats = std::clamp(int(ranges[RepeatByte]), RepeatSliderMinimum, RepeatSliderMaximum);
    view_.repeatsLabel = QString::number(view_.repeats);
    view_.visible = true;
}

void BiofeedbackSetup::showSlider(RangeKind kind, int channel, int value) {
    view_.sliders[static_cast<int>(kind)][channel] = value;
    view_.labels[static_cast<int>(kind)][channel] = rangeLabel(kind, value);
}

void BiofeedbackSetup::moveSlider(RangeKind kind, int channel, int value) {
    // Channels outside 0..2 are ignored.
    if (channel < 0 || channel >= BioChannels) return;
    showSlider(kind, channel, value);
    settings_.bioRanges[rangeByteIndex(kind, channel)] = rangeByteOf(kind, value);
    const RangeKind partner = partnerKind(kind);
    const int other = view_.sliders[static_cast<int>(partner)][channel];
    // Keeps the maximum at or above the minimum. Dragging MaxBrightness to 30 while MinBrightness
    // shows 50 pulls the minimum to 30 too. The partner's byte is then written with its own
    // encoding.
    if (isMaximum(kind) ? other > value : other < value) {
        showSlider(partner, channel, value);
        settings_.bioRanges[rangeByteIndex(partner, channel)] = rangeByteOf(partner, value);
    }
}

void BiofeedbackSetup::setColourChange(bool on) {
    view_.colourChange = on;
    settings_.colourChangesAllowed = on;
    if (on) {
        const int stored = settings_.bioRanges[ColourChangeByte];
        view_.colourEntry = stored > 0 && stored <= 7 ? stored - 1 : -1;
    } else {
        // Turning the option off clears the stored choice, so a later turn-on shows no selection.
        // Turning it on only re-reads what is stored.
        settings_.bioRanges[ColourChangeByte] = 0;
    }
}

void BiofeedbackSetup::chooseColourEntry(int entry) {
    if (entry < 0 || entry >= colourChangeEntries().size()) return;
    view_.colourEntry = entry;
    settings_.bioRanges[ColourChangeByte] = static_cast<uint8_t>(entry + 1);
}

void BiofeedbackSetup::leaveColourList() {
    if (!view_.colourChange) return;
    // With no selection (-1), entry 0 ("Red") is taken and stored as 1.
    chooseColourEntry(std::max(view_.colourEntry, 0));
}

void BiofeedbackSetup::setRepeat(bool on) {
    view_.repeat = on;
    settings_.repeatingAllowed = on;
    if (on) {
        view_.repeats = std::clamp(int(settings_.bioRanges[RepeatByte]), RepeatSliderMinimum,
                                   RepeatSliderMaximum);
        view_.repeatsLabel = QString::number(view_.repeats);
    } else {
        // Turning repeats off resets the stored count to 1, the slider's minimum.
        settings_.bioRanges[RepeatByte] = 1;
    }
}

void BiofeedbackSetup::moveRepeats(int value) {
    view_.repeats = value;
    view_.repeatsLabel = QString::number(value);
    // The value is stored as the slider gives it; the slider's range 1..255 keeps it within a
    // byte.
    settings_.bioRanges[RepeatByte] = static_cast<uint8_t>(value);
}

void BiofeedbackSetup::programDefaults() {
    // Asked first, so that a refusal leaves the settings block as the unit holds it.
    if (!c_.ready()) return;
    // The sliders and the repeat byte are captured by value when the button is pressed, so later
    // moves don't change what the job writes.
    auto change = [sliders = view_.sliders, repeats = settings_.bioRanges[RepeatByte]](
                      SettingsBytes& block) { storeRangesInBlock(block, sliders, repeats); };
    // On a core-1500 unit the same bytes are its stored codec volumes.
    auto confirmation = [&context = c_] {
        // Only a core-1500 unit gets the question text; every other unit gets an empty string.
        return context.unitVersion() == Dac32Core ? LumaflareOverwritesVolumesText : QString();
    };
    c_.slot.run(new SettingsStoreJob(
        c_, change,
        {.stopFirst = true, .modeAfter = UnitMode::Session, .confirmation = confirmation}));
}

void BiofeedbackSetup::close() {
    // Closing applies the same default as losing the focus, so an enabled colour change leaves
    // with an entry stored.
    leaveColourList();
    view_.visible = false;
}

} // namespace quorvel
