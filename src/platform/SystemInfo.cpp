/*
 * Reports the operating system for the start-up log and looks for the unit's bridge drivers in the
 * kernel's folders, below a root that tests can move. runUsbDriverCheck tries the names in
 * BridgeDriverNames through findUsbBridgeDriver and findBridgeDriver, and both reach findDriver.
 */
#include "platform/SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace quorvel {

// Builds a single log line: "X", "linux" and "R" give "X (linux R) OS detected". manualPortMode
// keeps its default.
OsTestResult osTestFor(const QString& productName, const QString& kernelType,
                       const QString& kernelVersion) {
    OsTestResult result;
    result.logLines << productName + " (" + kernelType + " " + kernelVersion + ") OS detected";
    return result;
}

OsTestResult runOsTest() {
    return osTestFor(QSysInfo::prettyProductName(), QSysInfo::kernelType(),
                     QSysInfo::kernelVersion());
}

namespace {

QString kernelReleaseOf(const DriverSearch& where) {
    return where.kernelRelease.isEmpty() ? QSysInfo::kernelVersion() : where.kernelRelease;
}

// The driver's own folders exist once its module is loaded (or built in); the module file
// exists once it is installed and would be loaded when a bridge is plugged in.
std::optional<QString> findDriver(const QString& root, const QString& release,
                                  const QString& name) {
    const QDir base(root);
    const QString modules = "/lib/modules/" + release;
    // Loaded driver folders come first, then the module file, plain and in each compressed form.
    const QStringList candidates{
        "/sys/bus/usb-serial/drivers/" + name,
        "/sys/bus/usb/drivers/" + name,
        modules + "/kernel/drivers/usb/serial/" + name + ".ko",
        modules + "/kernel/drivers/usb/serial/" + name + ".ko.xz",
        modules + "/kernel/drivers/usb/serial/" + name + ".ko.zst",
        modules + "/kernel/drivers/usb/serial/" + name + ".ko.gz",
    };
    // Candidates are system paths; mid(1) drops the leading "/" so they are looked up below root,
    // yet the system path is what gets returned.
    for (const QString& path : candidates)
        if (QFileInfo::exists(base.filePath(path.mid(1)))) return path;

    // A driver built into the kernel has no module file. modules.builtin lists it as a path ending
    // in "/NAME.ko", e.g. "kernel/drivers/usb/serial/cp210x.ko".
    QFile builtin(base.filePath(modules.mid(1) + "/modules.builtin"));
    if (builtin.open(QIODevice::ReadOnly)) {
        while (!builtin.atEnd()) {
            const QByteArray line = builtin.readLine().trimmed();
            if (line.endsWith("/" + name.toUtf8() + ".ko"))
                return name + " (built into the kernel)";
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> findBridgeDriver(const DriverSearch& where, const QString& name) {
    return findDriver(where.root, kernelReleaseOf(where), name);
}

std::optional<QString> findUsbBridgeDriver(const DriverSearch& where) {
    // Names are tried in BridgeDriverNames order, so cp210x is reported when both drivers are
    // present.
    for (const QString& name : BridgeDriverNames)
        if (auto found = findBridgeDriver(where, name)) return found;
    return std::nullopt;
}

bool runUsbDriverCheck(Host& host, const std::function<void(const QString&)>& log,
                       const DriverSearch& where) {
#ifndef Q_OS_LINUX
    // The folders searched below are those of the Linux kernel.
    Q_UNUSED(host);
    Q_UNUSED(where);
    log("The USB driver check is not available on this system.");
    // Returning true keeps a check that cannot run from being taken for a missing driver.
    return true;
#else
    if (const auto found = findUsbBridgeDriver(where)) {
        log("Driver ..." + *found + " was detected.");
        return true;
    }
    log("Driver was not found... " + BridgeDriverNames.join(" or ") +
        " under /sys/bus/usb-serial/drivers, /sys/bus/usb/drivers and /lib/modules/" +
        kernelReleaseOf(where) + ". Starting the setup procedure.");
    // Shown through the host, so a ScriptedHost records the text instead of showing a box.
    host.message("The drivers for the USB to serial bridge were not found.\n"
                 "Neither the cp210x nor the ti_usb_3410_5052 serial driver is loaded or "
                 "installed on this system.\n"
                 "The USB interface with the Quorvel may not work properly.",
                 Buttons::Ok, Icon::Warning);
    log("The necessary installation files were not found.");
    log("The installation procedure was not run.");
    return false;
#endif
}

} // namespace quorvel
