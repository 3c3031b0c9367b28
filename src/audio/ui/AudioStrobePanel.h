#pragma once
// The panel "fraAS_Bal" ("Adjust Tonaflicker Colors and Balance"): colour boxes per audio channel,
// the two gain sliders, the noise floor and the Test, Save as default and Close buttons. The
// widgets mirror AudioStrobeView.

#include "audio/AudioStrobeSetup.h"

#include <QGroupBox>
#include <array>

class QCheckBox;
class QSlider;

namespace quorvel {

class AudioStrobePanel : public QGroupBox {
    Q_OBJECT
  public:
    AudioStrobePanel(AudioStrobeSetup& setup, AudioContext& context, QWidget* parent = nullptr);

    void refresh();

  signals:
    void acted();

  private:
    void afterAction();

    AudioStrobeSetup& setup_;
    AudioContext& context_;
    bool mirroring_ = false;
    std::array<QCheckBox*, ColourBoxes> colours_{};
    std::array<QSlider*, 2> gains_{};
    QSlider* noiseFloor_ = nullptr;
};

} // namespace quorvel
