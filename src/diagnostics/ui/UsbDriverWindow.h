#pragma once
// The window "USB Driver Installation" ("frmUSBdriver"): what this computer has and lacks for the
// USB link to the unit, bridge by bridge, and what to do. "Check again" runs the checks once more
// (after the unit was plugged in, say); the "No" and "Yes" buttons close it.

#include "diagnostics/UsbSetupAdvice.h"

#include <QDialog>
#include <functional>

class QLabel;

namespace quorvel {

class UsbDriverWindow : public QDialog {
    Q_OBJECT
  public:
    using Check = std::function<UsbSetupAdvice()>;

    // Shows what `check` finds, now and at every "Check again".
    explicit UsbDriverWindow(Check check, QWidget* parent = nullptr);
    // Shows advice found already, without "Check again".
    explicit UsbDriverWindow(const UsbSetupAdvice& advice, QWidget* parent = nullptr);

    void setAdvice(const UsbSetupAdvice& advice);
    // "Check again".
    void recheck();

  private:
    Check check_;
    QLabel* found_ = nullptr;
    QLabel* steps_ = nullptr;
};

} // namespace quorvel
