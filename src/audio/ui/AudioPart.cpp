/*
 * Builds the window's audio part and routes its two menu actions. The constructor makes one
 * AudioContext that the DAC32, classic codec and audio-strobe setups all share, gives each setup
 * to its panel, and docks the three panels hidden in the side area. adjustCodec chooses a setup by
 * the unit's core version and then refreshes both codec panels. settingsArrived reloads the
 * audio-strobe setup each time the link reports a settings block or a version.
 */
#include "audio/ui/AudioPart.h"

#include "audio/ui/AudioStrobePanel.h"
#include "audio/ui/ClassicCodecPanel.h"
#include "audio/ui/Dac32Panel.h"

#include <QAction>

namespace quorvel {

AudioPart::AudioPart(Link& link, Host& host, UnitJobSlot& slot,
                     std::function<bool()> statusBarVisible, const QString& keptSettingsFolder,
                     QWidget* parent)
    : WindowPart(parent), context_{link, host, slot, std::move(statusBarVisible),
                                   keptSettingsFolder},
      dac32_(context_), classicCodec_(context_), audioStrobe_(context_) {
    dac32Panel_ = new Dac32Panel(dac32_, parent);
    classicCodecPanel_ = new ClassicCodecPanel(classicCodec_, parent);
    audioStrobePanel_ = new AudioStrobePanel(audioStrobe_, context_, parent);
    // All three panels start hidden. Each panel's refresh later shows or hides it from its view's
    // visible flag.
    for (QWidget* panel :
         {static_cast<QWidget*>(audioStrobePanel_), static_cast<QWidget*>(classicCodecPanel_),
          static_cast<QWidget*>(dac32Panel_)}) {
        panel->hide();
        addSidePanel(panel);
    }
    connect(dac32Panel_, &Dac32Panel::returnRequested, this,
            [this] { emit dac32PanelShown(false); });
    connect(&link, &Link::settingsReceived, this, &AudioPart::settingsArrived);
    // Version replies go to the same slot as settings blocks, so the audio-strobe values are also
    // reloaded when only the version arrives.
    connect(&link, &Link::versionReceived, this, &AudioPart::settingsArrived);

    connect(addMenuAction("mnuAdjCodec"), &QAction::triggered, this, &AudioPart::adjustCodec);
    connect(addMenuAction("mnuAdjAS"), &QAction::triggered, this, [this] {
        emit aboutToAct();
        audioStrobe_.toggle();
        audioStrobePanel_->refresh();
    });
}

void AudioPart::adjustCodec() {
    emit aboutToAct();
    // aboutToAct is emitted even when the context is not ready, and in that case nothing is
    // opened.
    if (!context_.ready()) return;
    const int version = context_.unitVersion();
    if (version == Dac32Core) {
        dac32_.open();
        emit dac32PanelShown(true);
    } else if (version == ClassicCore) {
        classicCodec_.open();
    } else {
        showUnexpectedCore(context_.host);
        return;
    }
    // Both panels are refreshed, whichever one was opened, so each mirrors its setup's current
    // view.
    dac32Panel_->refresh();
    classicCodecPanel_->refresh();
}

void AudioPart::settingsArrived() {
    // A core-1500 unit's gain sliders keep the DAC32's range.
    if (context_.unitVersion() == Dac32Core) audioStrobe_.keepDac32GainRange();
    audioStrobe_.loadFromSettingsBlock();
    if (audioStrobePanel_->isVisible()) audioStrobePanel_->refresh();
}

} // namespace quorvel
