#pragma once
// The start-up checks of the system the editor runs on: which operating system it is, and whether
// the kernel driver of the unit's USB-to-serial bridge is present.

#include "platform/Host.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace quorvel {

struct OsTestResult {
    QStringList logLines;
    // Every system the editor builds for lists its serial ports itself, so ports are chosen by
    // hand unless automatic detection is switched on.
    bool manualPortMode = true;
};

OsTestResult runOsTest();
OsTestResult osTestFor(const QString& productName, const QString& kernelType,
                       const QString& kernelVersion);

// The kernel drivers of the two bridge families the unit has been built with.
inline const QStringList BridgeDriverNames{"cp210x", "ti_usb_3410_5052"};

// Where to look: the file system root ("/" except in tests) and the running kernel's release.
struct DriverSearch {
    QString root = "/";
    QString kernelRelease; // empty: this system's (uname -r)
};

// Where the named driver was found: its folder while it is loaded, its module file, or
// "NAME (built into the kernel)"; nothing when it is not there.
std::optional<QString> findBridgeDriver(const DriverSearch& where, const QString& name);

// The first place a bridge driver was found, as shown in the log (e.g.
// "/sys/bus/usb-serial/drivers/cp210x"), or nothing.
std::optional<QString> findUsbBridgeDriver(const DriverSearch& where = {});

// Logs what was found through `log`; when no driver is found, also warns the user once. Returns
// whether a driver was found.
bool runUsbDriverCheck(Host& host, const std::function<void(const QString&)>& log,
                       const DriverSearch& where = {});

} // namespace quorvel
