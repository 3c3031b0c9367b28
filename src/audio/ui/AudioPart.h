#pragma once
// The codec and audio-strobe set-up's part of the window: "Adjust sound codec" opens the DAC32 or
// the classic codec panel by the unit's core version, "Set Tonaflicker colors and balance" the
// audio-strobe panel; the settings block the unit sends is shown as it arrives.

#include "audio/AudioStrobeSetup.h"
#include "audio/ClassicCodecSetup.h"
#include "audio/Dac32Setup.h"
#include "ui/WindowPart.h"

namespace quorvel {

class AudioStrobePanel;
class ClassicCodecPanel;
class Dac32Panel;

class AudioPart : public WindowPart {
    Q_OBJECT
  public:
    // `keptSettingsFolder`: where a unit's settings block is kept before a store erases it.
    AudioPart(Link& link, Host& host, UnitJobSlot& slot, std::function<bool()> statusBarVisible,
              const QString& keptSettingsFolder, QWidget* parent);

    AudioContext& context() { return context_; }
    Dac32Setup& dac32() { return dac32_; }
    AudioStrobeSetup& audioStrobe() { return audioStrobe_; }

  signals:
    // The DAC32 panel takes the room of the editor's segment row and sound frame, and gives it
    // back with "Return to Main Screen".
    void dac32PanelShown(bool shown);

  private:
    void adjustCodec();
    void settingsArrived();

    AudioContext context_;
    Dac32Setup dac32_;
    ClassicCodecSetup classicCodec_;
    AudioStrobeSetup audioStrobe_;
    Dac32Panel* dac32Panel_ = nullptr;
    ClassicCodecPanel* classicCodecPanel_ = nullptr;
    AudioStrobePanel* audioStrobePanel_ = nullptr;
};

} // namespace quorvel
