#pragma once
// Whether this user may open a bridge's serial device, judged from the device file's owner,
// group, permission bits and access list, and if not, why and how to change that. A device is
// opened through its group ("dialout" on Debian) or through the device rule, which has udev
// grant it to the user logged in at the computer's screen ("uaccess").

#include "platform/SerialAccess.h"

#include <QStringList>

namespace quorvel {

struct DeviceAccessAdvice {
    bool mayOpen = false;
    QString finding; // "Access: ..."
    QStringList fixes;
};

DeviceAccessAdvice deviceAccessAdvice(const BridgeFacts& bridge, const UsbSetupFacts& facts);

// The steps that open serial devices to a user, also for a unit that is not plugged in yet.
QString installDeviceRuleStep();
QString joinGroupStep(const QString& group, const QString& user, bool alternative);
QString loginAgainStep(const QString& group);

} // namespace quorvel
