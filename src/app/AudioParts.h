#pragma once
// What the main window keeps for the codec, audio-strobe and biofeedback set-up: their logic, the
// panels in the side area and the two biofeedback windows. The panels are owned here as well as
// by their parent widget, so they go before the set-up they show.

#include "audio/AudioStrobeSetup.h"
#include "audio/ClassicCodecSetup.h"
#include "audio/Dac32Setup.h"
#include "audio/SettingsBlockWatch.h"
#include "audio/ui/AudioStrobePanel.h"
#include "audio/ui/ClassicCodecPanel.h"
#include "audio/ui/Dac32Panel.h"
#include "biofeedback/BiofeedbackSetup.h"
#include "biofeedback/SensorMarkers.h"
#include "biofeedback/ui/BioSegmentWindow.h"
#include "biofeedback/ui/BiofeedbackSetupWindow.h"

#include <memory>

namespace quorvel {

struct AudioParts {
    AudioParts(Link& link, Host& host, WaitFlags& wait, std::function<bool()> statusBarVisible,
               Settings& settings)
        : context{link, host, wait, std::move(statusBarVisible)}, dac32(context),
          classicCodec(context), audioStrobe(context), biofeedback(context, settings) {}

    AudioContext context;
    Dac32Setup dac32;
    ClassicCodecSetup classicCodec;
    AudioStrobeSetup audioStrobe;
    SettingsBlockWatch settingsWatch;
    BiofeedbackSetup biofeedback;
    BioSegmentForm bioSegment;

    std::unique_ptr<Dac32Panel> dac32Panel;
    std::unique_ptr<ClassicCodecPanel> classicCodecPanel;
    std::unique_ptr<AudioStrobePanel> audioStrobePanel;
    std::unique_ptr<BiofeedbackSetupWindow> biofeedbackWindow;
    std::unique_ptr<BioSegmentWindow> bioSegmentWindow;
};

} // namespace quorvel
