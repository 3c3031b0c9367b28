#pragma once
// The unit's USB-serial bridges as sysfs shows them. Two views of one tree: the serial devices
// (class/tty entries) and the USB devices they sit on, which the port search lists; and every
// bridge on the USB bus (bus/usb/devices), also one whose driver made no serial device, which
// the USB set-up check looks at. Both map a serial device to its USB device the same way, so a
// bridge with a serial device is the same bridge in both.
//
// The sysfs root is a parameter so that tests can hand in a tree laid out like the kernel's.

#include <QString>
#include <vector>

namespace quorvel {

enum class BridgeFamily { CP2102, TUSB3410 };

struct BridgeModel {
    BridgeFamily family;
    QString chip;   // "CP2102"
    QString vendor; // USB ids as four upper-case hexadecimal digits
    QString product;
    QString driver; // the kernel driver that makes its serial device
};

const std::vector<BridgeModel>& bridgeModels();
const BridgeModel& bridgeModel(BridgeFamily family);

// A serial device that sits on a USB device.
struct UsbSerialDevice {
    QString ttyName;   // "ttyUSB0"
    QString usbFolder; // the USB device's folder in sysfs, symbolic links resolved
    QString vendor;    // upper case
    QString product;
    QString serial; // as the device reports it; may be empty
};

// In the natural order of their names (ttyUSB2 before ttyUSB10). `readable` is false when the
// tree's class/tty cannot be read.
std::vector<UsbSerialDevice> usbSerialDevices(const QString& sysfs, bool* readable = nullptr);

struct BridgeOnBus {
    BridgeFamily family = BridgeFamily::CP2102;
    QString busPlace; // "1-1.2": bus 1, port 1, then port 2 of the hub there
    QString serial;
    QString driver;  // the driver bound to its interface; empty when none is
    QString ttyName; // its serial device; empty when none was made
};

// Every bridge of the unit's two models, in bus order, whether or not it has a serial device.
std::vector<BridgeOnBus> bridgesOnBus(const QString& sysfs);

} // namespace quorvel
