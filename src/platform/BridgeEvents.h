#pragma once
// News of the unit's USB bridges coming and going while the program runs: a serial device of one
// of the two bridge models appearing (the unit was plugged in) or going away. On Linux the news
// comes from udev's monitor, read on the event loop; where that cannot be had the program simply
// hears nothing.
//
// The decoding of what udev says is kept apart from udev itself, so that it can be tried on
// events written by hand.

#include "platform/UsbBridges.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace quorvel {

// What udev tells of one device event, in its own terms.
struct UdevEventFields {
    QString action;    // "add", "remove", "change", "bind", ...
    QString subsystem; // "tty"
    QString devNode;   // "/dev/ttyUSB0"
    // The event's properties; for a USB serial device udev adds ID_VENDOR_ID and ID_MODEL_ID.
    QMap<QString, QString> properties;
    // idVendor and idProduct of the USB device it sits on, where sysfs could still be read.
    QString usbVendor;
    QString usbProduct;
};

struct BridgeEvent {
    bool arrived = false; // false: it went away
    QString devicePath;
    BridgeFamily family = BridgeFamily::CP2102;
};

// A serial device of one of the unit's bridge models that came or went; nothing for any other
// event (another device, another kind of news, a device without a node).
std::optional<BridgeEvent> bridgeEventFrom(const UdevEventFields& fields);

class BridgeEventSource : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // Passes a decoded event on to the listeners.
    void deliver(const BridgeEvent& event);

  signals:
    void bridgeArrived(const QString& devicePath);
    void bridgeLeft(const QString& devicePath);
};

// The system's news of bridges (udev's monitor), or none where it cannot be had: no udev here,
// or its monitor could not be set up.
std::unique_ptr<BridgeEventSource> systemBridgeEvents();

} // namespace quorvel
