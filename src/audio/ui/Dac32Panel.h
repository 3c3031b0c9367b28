#pragma once
// The DAC32 panel "fraDAC32" as the main window shows it. The widgets only mirror Dac32View and
// hand the user's actions to Dac32Setup.

#include "audio/Dac32Setup.h"

#include <QGroupBox>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace quorvel {

class Dac32Panel : public QGroupBox {
    Q_OBJECT
  public:
    Dac32Panel(Dac32Setup& setup, QWidget* parent = nullptr);

    // Mirrors the view (run after every action and every link tick).
    void refresh();

  signals:
    // "Return to Main Screen" was pressed: the main window shows its panels again.
    void returnRequested();
    // Something was sent or changed; the main window refreshes what depends on the link.
    void acted();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLayout* buildVolumes();
    QLayout* buildModes();
    QLayout* buildFreeWrite();
    void press(int button, bool right);
    void afterAction();

    Dac32Setup& setup_;
    bool mirroring_ = false;
    QComboBox* sampleRate_ = nullptr;
    std::array<QSlider*, Dac32Sliders> sliders_{};
    std::array<QCheckBox*, 3> sync_{};
    QComboBox* mode_ = nullptr;
    QLabel* modeLabel_ = nullptr;
    std::array<QPushButton*, 3> buttons_{};
    QComboBox* page_ = nullptr;
    QLineEdit* register_ = nullptr;
    QLineEdit* value_ = nullptr;
    std::array<QCheckBox*, 2> bypass_{};
    QLabel* codecPage_ = nullptr;
};

} // namespace quorvel
