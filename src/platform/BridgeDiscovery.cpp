/*
 * Turns the USB serial devices found under the sysfs root into the bridge lists the link reads.
 * search() keeps the devices whose ids match the family's model and lists at most eight of them in
 * discovery order. It builds each one's device text, hands the device paths to the port map and
 * then reads back the map's number for each path. Only the CP2102 family also gets the information
 * box text; an unreadable tty class leaves every list empty and the map with no bridges.
 */
#include "platform/BridgeDiscovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace quorvel {

namespace {

// The six characters that identify the unit: the end of the bridge's serial, which is where
// serials differ; a bridge without one is told apart by its place on the bus.
QString sixCharacterSerial(const QString& serial, const QString& busPlace) {
    QString text;
    for (QChar c : serial.isEmpty() ? busPlace : serial)
        if (c.isLetterOrNumber() && c.unicode() < 128) text.append(c.toUpper());
    // Only ASCII letters and digits are kept, upper-cased, and the last six of them are taken,
    // padded on the left with zeros: serial "ab-12" gives "AB12" and then "00AB12", and a serial
    // of punctuation alone gives "000000".
    return text.right(6).rightJustified(6, QLatin1Char('0'));
}

// Count 1 gives "There is one Quorvel on the USB interface.", 0 gives "There are no Quorvels ...",
// 3 gives "There are 3 Quorvels ..." and anything above MaxBridges gives "too many"; only count 1
// drops the plural s.
QString thereAre(int count) {
    QString text = QStringLiteral("There");
    QString plural = QStringLiteral("s");
    if (count == 1) {
        text += QStringLiteral(" is one ");
        plural.clear();
    } else if (count < 1) {
        text += QStringLiteral(" are no ");
    } else if (count > BridgeSearch::MaxBridges) {
        text += QStringLiteral(" are too many ");
    } else {
        text += QStringLiteral(" are %1 ").arg(count);
    }
    return text + QStringLiteral("Quorvel") + plural + QStringLiteral(" on the USB interface.");
}

} // namespace

BridgeDiscovery::BridgeDiscovery(QString sysRoot, QString devRoot)
    : sysRoot_(std::move(sysRoot)), devRoot_(std::move(devRoot)) {}

QString BridgeDiscovery::deviceText(const QString& vendor, const QString& product,
                                    const QString& serial) {
    return QStringLiteral("USB\\VID_%1&PID_%2\\SERIAL%3").arg(vendor, product, serial);
}

BridgeSearch BridgeDiscovery::search(BridgeFamily family, PortMap& map) const {
    BridgeSearch result;
    const bool cp2102 = family == BridgeFamily::CP2102;
    const BridgeModel& model = bridgeModel(family);
    result.logLines << QStringLiteral("Looking for ") + model.chip + QStringLiteral(" chip");
    bool readable = false;
    std::vector<UsbSerialDevice> matching;
    for (const UsbSerialDevice& device : usbSerialDevices(sysRoot_, &readable))
        if (device.vendor == model.vendor && device.product == model.product)
            matching.push_back(device);
    const QString ttyClass = sysRoot_ + QStringLiteral("/class/tty");
    if (!readable) {
        result.logLines << QStringLiteral("Could not open ") + ttyClass;
        map.setBridges({});
        return result;
    }
    result.logLines << QStringLiteral("Success opening ... ") + ttyClass;

    const int total = int(matching.size());
    // Devices past the eighth are left out of every list and of the port map, though total still
    // counts them for the information box.
    const int listed = std::min(total, int(BridgeSearch::MaxBridges));
    QStringList paths;
    for (int k = 0; k < listed; ++k) {
        const UsbSerialDevice& device = matching[size_t(k)];
        const QString text =
            deviceText(device.vendor, device.product,
                       sixCharacterSerial(device.serial, QFileInfo(device.usbFolder).fileName()));
        result.bridges.push_back({devRoot_ + QLatin1Char('/') + device.ttyName, text});
        result.deviceIdList[size_t(k + 1)] = text;
        paths << result.bridges.back().devicePath;
    }
    map.setBridges(paths);
    // Element 0 holds the count and elements 1..listed the number the port map gives each path, so
    // the map must have its bridges set first.
    result.portList[0] = std::int16_t(listed);
    for (int k = 1; k <= listed; ++k)
        result.portList[size_t(k)] =
            std::int16_t(map.numberOf(result.bridges[size_t(k - 1)].devicePath));

    if (cp2102) {
        result.infoText = thereAre(total);
        result.logLines << result.infoText;
        // The device texts follow the count line in reverse discovery order.
        for (int k = listed; k >= 1; --k)
            result.infoText += QStringLiteral("\r\n") + result.deviceIdList[size_t(k)];
        for (int k = 1; k <= listed; ++k)
            result.logLines << QStringLiteral("Port number = %1").arg(result.portList[size_t(k)]);
    } else {
        for (int k = 1; k <= listed; ++k)
            result.logLines
                << QStringLiteral("Assigned port number = %1").arg(result.portList[size_t(k)]);
        result.logLines << QStringLiteral("Number of TUSB devices = %1").arg(listed);
    }
    return result;
}

} // namespace quorvel
