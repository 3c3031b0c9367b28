#pragma once
// What this computer needs before the editor can reach the unit over USB: the bridge's kernel
// driver, the unit's serial devices and whether this user may open them, the group that grants
// that access, and the device rule the package installs.

#include <QString>
#include <optional>
#include <vector>

namespace quorvel {

inline const QString DeviceRuleName = QStringLiteral("70-quorvel.rules");

struct SerialDeviceAccess {
    QString path;
    bool mayOpen = false;
    QString group; // the group that owns the device
};

struct UsbSetupFacts {
    bool checked = true;                     // false on a system these checks do not know
    std::optional<QString> driver;           // where the bridge driver was found
    std::vector<SerialDeviceAccess> devices; // the unit's bridges plugged in now
    QString accessGroup;                     // the group of serial devices; empty when unknown
    bool inAccessGroup = false;              // this login has that group
    bool listedInAccessGroup = false;        // the group list names this user (maybe since login)
    std::optional<QString> deviceRule;       // where the device rule was found
    QString userName;
};

struct UsbSetupSearch {
    QString root = QStringLiteral("/"); // the file-system root ("/" except in tests)
    QString kernelRelease;              // empty: the running kernel's
};

UsbSetupFacts gatherUsbSetupFacts(const UsbSetupSearch& where = {});

} // namespace quorvel
