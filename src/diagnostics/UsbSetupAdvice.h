#pragma once
// "Manually install USB drivers" and `quorvel-cli devices`: what the checks of this computer
// found, each of the unit's bridges on the USB bus with what stands between it and the editor,
// and in plain words what to do about each problem.

#include "platform/SerialAccess.h"

#include <QStringList>
#include <vector>

namespace quorvel {

struct BridgeReport {
    QString title;        // model, USB ids, bus position and serial number
    QStringList findings; // one line per check
    QStringList fixes;    // what to do for this bridge; empty when it is ready
    bool usable = false;  // this user may open its serial device now
    QString port;         // that device, when usable
};

struct UsbSetupAdvice {
    std::vector<BridgeReport> bridges;
    QStringList findings; // about this computer: drivers, device rule, group
    QStringList steps;    // what to do besides each bridge's own fixes; never empty
    bool ready = false;   // a bridge of the unit is plugged in and this user may open it
};

UsbSetupAdvice usbSetupAdvice(const UsbSetupFacts& facts);
// Gathers the facts of this computer (or of the tree `where` names) and judges them.
UsbSetupAdvice checkUsbSetup(const UsbSetupSearch& where = {});

// The advice as plain text, as the command line prints it.
QString usbSetupReport(const UsbSetupAdvice& advice);

} // namespace quorvel
