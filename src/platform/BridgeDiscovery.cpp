#include "platform/BridgeDiscovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace quorvel {

namespace {

struct Family {
    const char* vendor;
    const char* product;
};

Family familyIds(BridgeFamily family) {
    return family == BridgeFamily::CP2102 ? Family{"10C4", "82F9"} : Family{"0451", "3410"};
}

QString readAttribute(const QString& folder, const char* name) {
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

// ttyUSB2 before ttyUSB10: names compare by their text, then by their trailing number.
bool naturalLess(const QString& a, const QString& b) {
    auto split = [](const QString& name) {
        qsizetype digits = name.size();
        while (digits > 0 && name[digits - 1].isDigit())
            --digits;
        return std::pair(name.left(digits), name.mid(digits).toLongLong());
    };
    return split(a) < split(b);
}

// The six characters that identify the unit: the end of the bridge's serial, which is where
// serials differ; a bridge without one is told apart by its place on the bus.
QString sixCharacterSerial(const QString& serial, const QString& busPlace) {
    QString text;
    for (QChar c : serial.isEmpty() ? busPlace : serial)
        if (c.isLetterOrNumber() && c.unicode() < 128) text.append(c.toUpper());
    return text.right(6).rightJustified(6, QLatin1Char('0'));
}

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

std::vector<BridgeDiscovery::Candidate> BridgeDiscovery::serialDevices(QStringList& log,
                                                                       bool& readable) const {
    std::vector<Candidate> found;
    const QString ttyClass = sysRoot_ + QStringLiteral("/class/tty");
    QDir dir(ttyClass);
    readable = dir.exists() && dir.isReadable();
    if (!readable) {
        log << QStringLiteral("Could not open ") + ttyClass;
        return found;
    }
    log << QStringLiteral("Success opening ... ") + ttyClass;
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    std::sort(names.begin(), names.end(), naturalLess);
    const QString root = QFileInfo(sysRoot_).canonicalFilePath();
    for (const QString& name : names) {
        // The USB device is the nearest folder above the tty's device that names a vendor.
        QString folder = QFileInfo(ttyClass + QLatin1Char('/') + name + QStringLiteral("/device"))
                             .canonicalFilePath();
        for (int level = 0; level < 6 && !folder.isEmpty() && folder != root; ++level) {
            const QString vendor = readAttribute(folder, "idVendor");
            if (!vendor.isEmpty()) {
                found.push_back({name, vendor.toUpper(),
                                 readAttribute(folder, "idProduct").toUpper(),
                                 sixCharacterSerial(readAttribute(folder, "serial"),
                                                    QFileInfo(folder).fileName())});
                break;
            }
            folder = QFileInfo(folder).path();
        }
    }
    return found;
}

BridgeSearch BridgeDiscovery::search(BridgeFamily family, PortMap& map) const {
    BridgeSearch result;
    const bool cp2102 = family == BridgeFamily::CP2102;
    const Family ids = familyIds(family);
    result.logLines << (cp2102 ? QStringLiteral("Looking for CP2102 chip")
                               : QStringLiteral("Looking for TUSB3410 chip"));
    bool readable = false;
    std::vector<Candidate> matching;
    for (const Candidate& device : serialDevices(result.logLines, readable))
        if (device.vendor == QLatin1String(ids.vendor) &&
            device.product == QLatin1String(ids.product))
            matching.push_back(device);
    if (!readable) {
        map.setBridges({});
        return result;
    }

    const int total = int(matching.size());
    const int listed = std::min(total, int(BridgeSearch::MaxBridges));
    QStringList paths;
    for (int k = 0; k < listed; ++k) {
        const Candidate& device = matching[size_t(k)];
        const QString text = deviceText(device.vendor, device.product, device.serial);
        result.bridges.push_back({devRoot_ + QLatin1Char('/') + device.name, text});
        result.deviceIdList[size_t(k + 1)] = text;
        paths << result.bridges.back().devicePath;
    }
    map.setBridges(paths);
    result.portList[0] = std::int16_t(listed);
    for (int k = 1; k <= listed; ++k)
        result.portList[size_t(k)] =
            std::int16_t(map.numberOf(result.bridges[size_t(k - 1)].devicePath));

    if (cp2102) {
        result.infoText = thereAre(total);
        result.logLines << result.infoText;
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
