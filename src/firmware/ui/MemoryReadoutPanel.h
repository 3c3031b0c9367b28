#pragma once
// The memory read-out panel "fraDLdata" ("Download data from Quorvel unit"): the memory choice
// "optMem_0"..2, the buttons "cmndDLdata_0"..3 (the left mouse button on "Inc/Dec Addr Block" steps
// up, the right one down), "Hex Addr" ("chkHEX"), the address box "txtDLaddrs" with Enter to read,
// the decimal address "lblAV" and the data box "txtDLdata".

#include "firmware/MemoryReadout.h"

#include <QGroupBox>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace quorvel {

class MouseButtonPushButton;

class MemoryReadoutPanel : public QGroupBox {
    Q_OBJECT
  public:
    MemoryReadoutPanel(MemoryReadout& readout, QWidget* parent = nullptr);

    // Shows the read-out's state and the read-out text the link keeps.
    void refresh(const QString& readoutText);
    // The "GB60" choice belongs to the developer level.
    void setGb60Available(bool available);
    // With the enhanced options on, the DAC32 choice gets a taller data box.
    void setEnhanced(bool enhanced);

  signals:
    // After every action of the panel, so the window can show what changed at once.
    void acted();

  private:
    void act(const std::function<void()>& action);
    void fitDataBox();

    MemoryReadout& readout_;
    std::array<QRadioButton*, 3> choices_{};
    std::array<MouseButtonPushButton*, 4> buttons_{};
    QCheckBox* hex_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLabel* decimalAddress_ = nullptr;
    QPlainTextEdit* data_ = nullptr;
    bool enhanced_ = false;
    QString shownText_;
};

} // namespace quorvel
