#pragma once
// "Manually install USB drivers": what the checks of this computer found, and in plain words what
// to do about anything that is missing.

#include "platform/SerialAccess.h"

#include <QStringList>

namespace quorvel {

struct UsbSetupAdvice {
    QStringList findings; // one line per check
    QStringList steps;    // what to do; a single "nothing to do" line when all is in place
    bool ready = false;   // a unit is plugged in and this user may open it
};

UsbSetupAdvice usbSetupAdvice(const UsbSetupFacts& facts);

} // namespace quorvel
