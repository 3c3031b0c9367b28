#pragma once
// The window formBFSetup ("Lumaflare Setup"), modal over the main window: a tinted panel of range
// sliders per colour channel, colour changes, repeats, and the button that stores the ranges in
// the unit. The widgets mirror BiofeedbackSetupView.

#include "biofeedback/BiofeedbackSetup.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

namespace quorvel {

class BiofeedbackSetupWindow : public QDialog {
    Q_OBJECT
  public:
    BiofeedbackSetupWindow(BiofeedbackSetup& setup, QWidget* parent = nullptr);

    void refresh();

  protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* buildChannel(int channel);

    BiofeedbackSetup& setup_;
    bool mirroring_ = false;
    std::array<std::array<QSlider*, BioChannels>, RangeKinds> sliders_{};
    std::array<std::array<QLabel*, BioChannels>, RangeKinds> labels_{};
    QCheckBox* colourChange_ = nullptr;
    QComboBox* colourList_ = nullptr;
    QCheckBox* repeat_ = nullptr;
    QSlider* repeats_ = nullptr;
    QLabel* repeatsLabel_ = nullptr;
};

} // namespace quorvel
