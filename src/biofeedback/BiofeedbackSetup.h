#pragma once
// The window formBFSetup ("Lumaflare Setup") without its widgets: the range sliders of the three
// colour channels, colour changes and repeats, and "Program Lumaflare Defaults", which stores the
// ranges in the unit's settings block.

#include "audio/AudioContext.h"
#include "biofeedback/BioRanges.h"
#include "session/Settings.h"

namespace quorvel {

// Asked before the ranges are stored in a core-1500 unit, whose settings block holds its DAC32
// default volumes in the same bytes.
inline const QString LumaflareOverwritesVolumesText =
    "This unit (core version 1500) keeps its default codec volumes where the Lumaflare ranges "
    "are stored. Programming the Lumaflare defaults overwrites its stored right input, left "
    "input and left AS volumes of every mode (the AS mode's left AS volume is also its "
    "audio-strobe gain) and its right AS volume of the PC mode.\n"
    "Program the Lumaflare defaults all the same?";

struct BiofeedbackSetupView {
    bool visible = false;
    BioSliderValues sliders{};
    std::array<std::array<QString, BioChannels>, RangeKinds> labels;
    bool colourChange = false; // "chkColorChange"; also whether "cmboColorChange" is enabled
    int colourEntry = -1;      // "cmboColorChange", -1 for no selection
    bool repeat = false;       // "chkMultiRepeat"; also whether "sldrReps" is enabled
    int repeats = 1;           // "sldrReps"
    QString repeatsLabel = "1";
};

class BiofeedbackSetup {
  public:
    // The ranges live in the settings (they are kept in the settings file).
    BiofeedbackSetup(AudioContext& context, Settings& settings)
        : c_(context), settings_(settings) {}

    BiofeedbackSetupView& view() { return view_; }
    const BiofeedbackSetupView& view() const { return view_; }

    void open();
    // A slider moved. A minimum dragged above its maximum takes the maximum along, and the other
    // way round.
    void moveSlider(RangeKind kind, int channel, int value);
    void setColourChange(bool on);
    void chooseColourEntry(int entry);
    // The list lost the focus: with nothing selected the first entry is taken.
    void leaveColourList();
    void setRepeat(bool on);
    void moveRepeats(int value);
    void programDefaults();
    // "Close" or the window's frame: the colour-change choice is kept.
    void close();

  private:
    void showSlider(RangeKind kind, int channel, int value);

    AudioContext& c_;
    Settings& settings_;
    BiofeedbackSetupView view_;
};

} // namespace quorvel
