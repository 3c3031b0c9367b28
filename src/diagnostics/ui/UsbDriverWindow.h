#pragma once
// The window "USB Driver Installation" ("frmUSBdriver"): what this computer has and lacks for the
// USB link to the unit, and what to do. Its "No" and "Yes" buttons close it.

#include "diagnostics/UsbSetupAdvice.h"

#include <QDialog>

namespace quorvel {

class UsbDriverWindow : public QDialog {
    Q_OBJECT
  public:
    UsbDriverWindow(const UsbSetupAdvice& advice, QWidget* parent = nullptr);
};

} // namespace quorvel
