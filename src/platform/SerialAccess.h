#pragma once
// What this computer has for the USB link to the unit, as facts without a verdict: each of the
// unit's bridges on the USB bus with its driver, serial device, device file and who may open it,
// the firmware the older bridge needs, ModemManager, the bridge drivers, the device rule the
// package installs and the group that owns serial devices. The USB set-up advice judges them.

#include "platform/Host.h"
#include "platform/UsbBridges.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quorvel {

inline const QString DeviceRuleName = QStringLiteral("70-quorvel.rules");
// The firmware files the TUSB3410's driver asks for, in the order it asks.
inline const QStringList Tusb3410FirmwareNames{"ti_usb-v0451-p3410.fw", "ti_3410.fw"};

// Who asks: the user and the groups this login has.
struct UserIdentity {
    quint32 uid = 0;
    QString name;
    std::vector<quint32> groups; // this login's groups, its primary group included
};

// A serial device's file in /dev and what decides who may open it.
struct DeviceFile {
    QString path;
    bool exists = false;
    quint32 mode = 0; // permission bits
    quint32 owner = 0;
    quint32 group = 0;
    QString ownerName;
    QString groupName;
    bool groupListsUser = false;   // the group database names the user (maybe since this login)
    std::vector<quint32> aclUsers; // users its access list lets read and write ("uaccess" adds one)
};

// What udev recorded for the serial device.
struct UdevRecord {
    bool known = false;               // false: no record was found
    bool uaccess = false;             // tagged for the user at the computer's screen
    bool modemManagerIgnores = false; // ModemManager is told to leave it alone
};

enum class ModemManagerState { NotChecked, NotRunning, Running };

struct BridgeFacts {
    BridgeOnBus bus;
    std::optional<QString> driverModule; // where its driver was found (loaded or installed)
    DeviceFile file;                     // only when it has a serial device
    QString stableName;                  // its /dev/serial/by-id name; empty when none
    UdevRecord udev;
    // Whether ModemManager has the device open; nothing when that could not be seen.
    std::optional<bool> modemManagerHasIt;
    // For a TUSB3410 without a serial device: where its firmware file was found.
    std::optional<QString> firmware;
};

struct UsbSetupFacts {
    bool checked = true; // false on a system these checks do not know
    UserIdentity user;
    std::vector<BridgeFacts> bridges;
    // Each bridge driver's name and where it was found.
    std::vector<std::pair<QString, std::optional<QString>>> drivers;
    std::optional<QString> deviceRule; // where the device rule was found
    QString firmwareFolder;            // where firmware files go
    ModemManagerState modemManager = ModemManagerState::NotChecked;
    QString accessGroup;              // the group of serial devices; empty when unknown
    bool inAccessGroup = false;       // this login has that group
    bool listedInAccessGroup = false; // the group list names this user (maybe since login)
};

// Where to look. Empty folders are taken below `root` where the system keeps them.
struct UsbSetupSearch {
    QString root = QStringLiteral("/"); // the rules, kernel modules, udev records, processes
    QString sysfs;                      // root + "sys"
    QString dev;                        // root + "dev"
    QString firmware;                   // root + "lib/firmware"
    QString kernelRelease;              // empty: the running kernel's
    std::optional<UserIdentity> user;   // empty: whoever runs this
};

UsbSetupFacts gatherUsbSetupFacts(const UsbSetupSearch& where = {});

// The system's own folders, unless the environment names others (QUORVEL_SYSFS for the kernel's
// device tree, QUORVEL_FIRMWARE for the firmware folder): tests hand the window trees laid out
// like the real ones.
UsbSetupSearch usbSetupSearchFrom(Host& host);
// The kernel's device tree that search looks at.
QString sysfsOf(const UsbSetupSearch& where);

} // namespace quorvel
