// The news of bridges from udev's monitor: the udev daemon's events for serial devices, read from
// its socket whenever it has one, never waited for.

#include "platform/BridgeEvents.h"

#include <QSocketNotifier>
#include <libudev.h>

namespace quorvel {

namespace {

QString text(const char* s) {
    return s ? QString::fromLocal8Bit(s) : QString();
}

class UdevBridgeEvents : public BridgeEventSource {
  public:
    UdevBridgeEvents(udev* context, udev_monitor* monitor)
        : udev_(context), monitor_(monitor),
          notifier_(udev_monitor_get_fd(monitor), QSocketNotifier::Read) {
        connect(&notifier_, &QSocketNotifier::activated, this, &UdevBridgeEvents::readEvents);
    }
    ~UdevBridgeEvents() override {
        notifier_.setEnabled(false);
        udev_monitor_unref(monitor_);
        udev_unref(udev_);
    }

  private:
    void readEvents() {
        // The socket does not block: an empty one gives no device.
        while (udev_device* device = udev_monitor_receive_device(monitor_)) {
            if (const auto event = bridgeEventFrom(fieldsOf(device))) deliver(*event);
            udev_device_unref(device);
        }
    }

    static UdevEventFields fieldsOf(udev_device* device) {
        UdevEventFields f;
        f.action = text(udev_device_get_action(device));
        f.subsystem = text(udev_device_get_subsystem(device));
        f.devNode = text(udev_device_get_devnode(device));
        for (const char* name : {"ID_VENDOR_ID", "ID_MODEL_ID"})
            if (const char* value = udev_device_get_property_value(device, name))
                f.properties.insert(QString::fromLatin1(name), text(value));
        // Owned by the device, not to be released on its own.
        if (udev_device* usb =
                udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device")) {
            f.usbVendor = text(udev_device_get_sysattr_value(usb, "idVendor"));
            f.usbProduct = text(udev_device_get_sysattr_value(usb, "idProduct"));
        }
        return f;
    }

    udev* udev_;
    udev_monitor* monitor_;
    QSocketNotifier notifier_;
};

} // namespace

std::unique_ptr<BridgeEventSource> systemBridgeEvents() {
    udev* context = udev_new();
    if (!context) return nullptr;
    // The "udev" source: events after udev's rules have run, the ids and the device node set.
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "tty", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0 || udev_monitor_get_fd(monitor) < 0) {
        if (monitor) udev_monitor_unref(monitor);
        udev_unref(context);
        return nullptr;
    }
    return std::make_unique<UdevBridgeEvents>(context, monitor);
}

} // namespace quorvel
