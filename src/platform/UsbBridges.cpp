/*
 * Finds the unit's USB bridges in the kernel's device tree. bridgesOnBus merges two views: USB
 * devices whose ids match a model in bridgeModels, and tty devices traced up to their USB device
 * by usbSerialDevices. Each USB folder counts once and gets the first tty found under it and the
 * driver of its first bound interface. Names are ordered with naturalLess throughout, so results
 * come out in a steady order.
 */
#include "platform/UsbBridges.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace quorvel {

namespace {

// Attributes end in a newline, which is trimmed here; a missing file gives an empty string, which
// callers take as absent.
QString readAttribute(const QString& folder, const char* name) {
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.read(4096)).trimmed();
}

// ttyUSB2 before ttyUSB10, 1-2 before 1-10: names compare by their text, then by their trailing
// number.
bool naturalLess(const QString& a, const QString& b) {
    // "ttyUSB10" splits into ("ttyUSB", 10) and "ttyUSB2" into ("ttyUSB", 2), so the equal texts
    // leave 2 < 10 to decide. "ttyS3" comes before "ttyUSB0" because "ttyS" < "ttyUSB".
    auto split = [](const QString& name) {
        qsizetype digits = name.size();
        while (digits > 0 && name[digits - 1].isDigit())
            --digits;
        return std::pair(name.left(digits), name.mid(digits).toLongLong());
    };
    return split(a) < split(b);
}

// Ids compare exactly, so callers upper-case what sysfs gives to match the table's "10C4" form.
// The pointer is into the static table and stays valid.
const BridgeModel* modelWithIds(const QString& vendor, const QString& product) {
    for (const BridgeModel& model : bridgeModels())
        if (model.vendor == vendor && model.product == product) return &model;
    return nullptr;
}

// The name of the driver a sysfs "driver" link leads to, empty when there is no link.
QString boundDriver(const QString& folder) {
    // symLinkTarget gives the absolute target, and its last part is the driver's folder name:
    // .../drivers/cp210x gives "cp210x".
    const QFileInfo link(folder + QStringLiteral("/driver"));
    return link.isSymLink() ? QFileInfo(link.symLinkTarget()).fileName() : QString();
}

// The driver of the first interface (folders "BUSPLACE:CONFIG.INTERFACE") that has one.
QString interfaceDriver(const QString& usbFolder) {
    // Only child folders named after this device with a colon are its interfaces, e.g. "1-2:1.0"
    // under "1-2".
    const QString prefix = QFileInfo(usbFolder).fileName() + QLatin1Char(':');
    QStringList interfaces =
        QDir(usbFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    std::sort(interfaces.begin(), interfaces.end(), naturalLess);
    for (const QString& name : interfaces) {
        if (!name.startsWith(prefix)) continue;
        const QString driver = boundDriver(usbFolder + QLatin1Char('/') + name);
        if (!driver.isEmpty()) return driver;
    }
    return {};
}

} // namespace

const std::vector<BridgeModel>& bridgeModels() {
    static const std::vector<BridgeModel> models{
        {BridgeFamily::CP2102, "CP2102", "10C4", "82F9", "cp210x"},
        {BridgeFamily::TUSB3410, "TUSB3410", "0451", "3410", "ti_usb_3410_5052"},
    };
    return models;
}

const BridgeModel& bridgeModel(BridgeFamily family) {
    // Any family other than CP2102 maps to the second entry.
    return bridgeModels()[family == BridgeFamily::CP2102 ? 0 : 1];
}

std::vector<UsbSerialDevice> usbSerialDevices(const QString& sysfs, bool* readable) {
    std::vector<UsbSerialDevice> found;
    const QString ttyClass = sysfs + QStringLiteral("/class/tty");
    const QDir dir(ttyClass);
    // readable, when given, tells the caller whether an empty result means no devices or a tree
    // that could not be read.
    const bool canRead = dir.exists() && dir.isReadable();
    if (readable) *readable = canRead;
    if (!canRead) return found;
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    std::sort(names.begin(), names.end(), naturalLess);
    const QString root = QFileInfo(sysfs).canonicalFilePath();
    for (const QString& name : names) {
        // The USB device is the nearest folder above the tty's device that names a vendor.
        QString folder = QFileInfo(ttyClass + QLatin1Char('/') + name + QStringLiteral("/device"))
                             .canonicalFilePath();
        // Goes at most six steps up and stops at the canonical sysfs root. For example, a tty
        // under 1-2/1-2:1.0 finds no idVendor in the interface folder and takes its parent 1-2. A
        // tty with no vendor within reach is left out.
        for (int level = 0; level < 6 && !folder.isEmpty() && folder != root; ++level) {
            const QString vendor = readAttribute(folder, "idVendor");
            if (!vendor.isEmpty()) {
                found.push_back({name, folder, vendor.toUpper(),
                                 readAttribute(folder, "idProduct").toUpper(),
                                 readAttribute(folder, "serial")});
                break;
            }
            folder = QFileInfo(folder).path();
        }
    }
    return found;
}

std::vector<BridgeOnBus> bridgesOnBus(const QString& sysfs) {
    struct Found {
        QString folder;
        BridgeOnBus bridge;
    };
    std::vector<Found> found;
    // Keyed by canonical USB folder, so a bridge seen in both listings counts once and keeps the
    // serial it was first added with.
    const auto add = [&](const QString& folder, const BridgeModel& model, const QString& serial) {
        for (const Found& f : found)
            if (f.folder == folder) return;
        BridgeOnBus b;
        b.family = model.family;
        b.busPlace = QFileInfo(folder).fileName();
        b.serial = serial;
        b.driver = interfaceDriver(folder);
        found.push_back({folder, b});
    };

    // Interfaces ("1-1:1.0") and root hubs ("usb1") are listed beside the devices; only devices
    // carry the ids looked for.
    const QString busDevices = sysfs + QStringLiteral("/bus/usb/devices");
    for (const QString& name :
         QDir(busDevices).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        const QString folder = QFileInfo(busDevices + QLatin1Char('/') + name).canonicalFilePath();
        // Canonical folders let entries from the bus listing and from the tty walk compare equal;
        // names with a colon are interfaces.
        if (folder.isEmpty() || name.contains(QLatin1Char(':'))) continue;
        const BridgeModel* model = modelWithIds(readAttribute(folder, "idVendor").toUpper(),
                                                readAttribute(folder, "idProduct").toUpper());
        if (model) add(folder, *model, readAttribute(folder, "serial"));
    }
    // A serial device whose USB device the bus listing missed still counts.
    const std::vector<UsbSerialDevice> serialDevices = usbSerialDevices(sysfs);
    for (const UsbSerialDevice& d : serialDevices)
        if (const BridgeModel* model = modelWithIds(d.vendor, d.product))
            add(d.usbFolder, *model, d.serial);
    // serialDevices is naturally sorted, so a bridge with several ttys keeps the lowest, e.g.
    // ttyUSB0 over ttyUSB1. A bridge with none keeps an empty ttyName.
    for (Found& f : found)
        for (const UsbSerialDevice& d : serialDevices)
            if (d.usbFolder == f.folder && f.bridge.ttyName.isEmpty()) f.bridge.ttyName = d.ttyName;

    // Sorted by bus place, e.g. 1-2 before 1-10, whatever order the folders were listed in.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return naturalLess(a.bridge.busPlace, b.bridge.busPlace);
    });
    std::vector<BridgeOnBus> bridges;
    for (const Found& f : found)
        bridges.push_back(f.bridge);
    return bridges;
}

} // namespace quorvel
