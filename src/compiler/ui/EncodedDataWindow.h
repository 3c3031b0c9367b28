#pragma once
// The encoded-data view (object name "frmEncoData"): the compile buffer after each single-segment
// compile.
//
// Object names: "txtSegNum", "txtTimeHi", "txtTimeLo"; the bit rows "txtEncBits_0".."_8" in the
// order "M CB", "CB 3", "CB 2", "CB1", "CB 0", "LFWv", "LF Aud", "Av +/- ", "Du Ph"; per channel c
// (0 red .. 3 white) "txtEncFrq_c", "txtEncAmp_c", "txtEncDC_c", "txtEncDuty_c", "txtEncPhase_c";
// per sound side (0 left, 1 right) "txtEncPitch_s", "txtEncVolm_s". Boxes carry the dynamic
// property "index".

#include "compiler/CompiledSegment.h"

#include <QWidget>
#include <array>
#include <vector>

class QLineEdit;
class QLabel;

namespace quorvel {

class EncodedDataWindow : public QWidget {
    Q_OBJECT
  public:
    explicit EncodedDataWindow(QWidget* parent = nullptr);

  public slots:
    void showSegment(const CompiledSegment& segment);
    // The white channel's boxes are shown only while the white channel is enabled.
    void setWhiteEnabled(bool enabled);

  private:
    QLineEdit* segNum_ = nullptr;
    QLineEdit* timeHi_ = nullptr;
    QLineEdit* timeLo_ = nullptr;
    std::array<QLabel*, 9> bits_{};
    // Per LED parameter (frequency, amplitude, DC offset, duty cycle, phase), per channel.
    std::array<std::array<QLineEdit*, 4>, 5> led_{};
    std::array<QLineEdit*, 2> pitch_{};
    std::array<QLineEdit*, 2> volume_{};
    std::vector<QWidget*> whiteOnly_;
};

} // namespace quorvel
