/*
 * Decodes a udev event into a bridge arriving or leaving by matching the device's vendor and
 * product ids against the known bridge models, and lets a BridgeEventSource pass such events on as
 * signals.
 */
#include "platform/BridgeEvents.h"

namespace quorvel {

namespace {

// The ids as udev gives them ("10c4"), or as sysfs does when udev had none to give.
QString idOf(const UdevEventFields& f, const QString& property, const QString& fromUsbDevice) {
    const QString id = f.properties.value(property);
    // Trimmed and upper-cased, so udev's "10c4" compares equal to the models' upper-case ids.
    return (id.isEmpty() ? fromUsbDevice : id).trimmed().toUpper();
}

} // namespace

std::optional<BridgeEvent> bridgeEventFrom(const UdevEventFields& f) {
    if (f.subsystem != QLatin1String("tty") || f.devNode.isEmpty()) return std::nullopt;
    const bool added = f.action == QLatin1String("add");
    // Only add and remove count; change, bind and the rest give nothing.
    if (!added && f.action != QLatin1String("remove")) return std::nullopt;
    const QString vendor = idOf(f, QStringLiteral("ID_VENDOR_ID"), f.usbVendor);
    const QString product = idOf(f, QStringLiteral("ID_MODEL_ID"), f.usbProduct);
    for (const BridgeModel& model : bridgeModels())
        if (model.vendor == vendor && model.product == product)
            return BridgeEvent{added, f.devNode, model.family};
    return std::nullopt;
}

void BridgeEventSource::deliver(const BridgeEvent& event) {
    if (event.arrived)
        emit bridgeArrived(event.devicePath);
    else
        emit bridgeLeft(event.devicePath);
}

} // namespace quorvel
