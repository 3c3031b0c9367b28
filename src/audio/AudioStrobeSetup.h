#pragma once
// The panel "fraAS_Bal" ("Adjust Tonaflicker Colors and Balance") without its widgets: colours,
// gains and noise floor loaded from the settings block, tried on the unit ("Test") and stored as
// its defaults ("Save as default").

#include "audio/AudioStrobe.h"

namespace quorvel {

struct AudioStrobeView {
    bool visible = false;
    std::array<bool, ColourBoxes> colours{};
    std::array<int, 2> gains{0, 0}; // right, left
    GainRange gainRange = ClassicGainRange;
    int noiseFloor = 0;
};

class AudioStrobeSetup {
  public:
    explicit AudioStrobeSetup(AudioContext& context) : c_(context) {}

    AudioStrobeView& view() { return view_; }
    const AudioStrobeView& view() const { return view_; }

    // "Set Tonaflicker colors and balance": hides an open panel, else puts the unit in its
    // audio-strobe mode and shows the panel loaded from the settings block.
    void toggle();
    // The settings block arrived: the panel shows what it holds.
    void loadFromSettingsBlock();
    // With a core-1500 unit the gain sliders take the DAC32 range, keeping a value inside it and
    // 20 otherwise.
    void keepDac32GainRange();
    void setColourBox(int box, bool checked) { checkColourBox(view_.colours, box, checked); }
    void setGain(int channel, int gain) { view_.gains[channel & 1] = gain; }
    void setNoiseFloor(int value) { view_.noiseFloor = value; }
    // False when nothing was sent (port closed and not opened).
    bool test();
    void saveAsDefault();
    void close() { view_.visible = false; }

  private:
    void sendGains();

    AudioContext& c_;
    AudioStrobeView view_;
};

} // namespace quorvel
