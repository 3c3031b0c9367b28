/*
 * Builds a Linux-like sysfs, dev, udev and proc layout inside a temporary folder. plug lays out a
 * USB bridge's device, interface, driver and tty entries and the links that tie them together.
 * write and link are the helpers it goes through, creating parent folders as needed.
 */
#include "support/FakeSystemTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quorvel::test {

namespace {

// Every bridge hangs below this one host controller path.
const QString UsbHost = "sys/devices/pci0000:00/0000:00:14.0/usb1";

} // namespace

FakeSystemTree::FakeSystemTree() {
    for (const char* folder : {"sys/class/tty", "sys/bus/usb/devices", "dev", "lib/firmware"})
        QDir().mkpath(path(folder));
}

void FakeSystemTree::write(const QString& relative, const QByteArray& bytes) {
    // Parent folders come first so a write works at any depth; if the file cannot be opened,
    // nothing is written and no error is raised.
    QDir().mkpath(QFileInfo(path(relative)).path());
    QFile f(path(relative));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

void FakeSystemTree::link(const QString& target, const QString& relative) {
    const QString at = path(relative);
    QDir().mkpath(QFileInfo(at).path());
    // The link text is relative to the link's own folder, as sysfs writes it, so the tree still
    // resolves wherever the temporary folder lies.
    QFile::link(QDir(QFileInfo(at).path()).relativeFilePath(path(target)), at);
}

void FakeSystemTree::plug(const Bridge& b) {
    const QString device = UsbHost + "/" + b.busPlace;
    // The interface is named after the device with ":1.0" appended, and its interface number file
    // says 00.
    const QString interface = device + "/" + b.busPlace + ":1.0";
    write(device + "/idVendor", b.vendor.toUtf8() + "\n");
    write(device + "/idProduct", b.product.toUtf8() + "\n");
    if (!b.serial.isEmpty()) write(device + "/serial", b.serial.toUtf8() + "\n");
    write(interface + "/bInterfaceNumber", "00\n");
    link(device, "sys/bus/usb/devices/" + b.busPlace);
    link(interface, "sys/bus/usb/devices/" + b.busPlace + ":1.0");
    if (!b.driver.isEmpty()) {
        QDir().mkpath(path("sys/bus/usb/drivers/" + b.driver));
        link("sys/bus/usb/drivers/" + b.driver, interface + "/driver");
    }
    // A bridge without a tty stops at its USB entries: no serial device, device file or by-id
    // link.
    if (b.tty.isEmpty()) return;
    const QString port = interface + "/" + b.tty;
    const QString tty = port + "/tty/" + b.tty;
    // The dev file holds major 188 and the minor; minor 3 gives "188:3".
    write(tty + "/dev", "188:" + QByteArray::number(b.minor) + "\n");
    link(port, tty + "/device");
    link(tty, "sys/class/tty/" + b.tty);
    write("dev/" + b.tty);
    // The device file is readable and writable by owner and group only.
    QFile::setPermissions(path("dev/" + b.tty), QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ReadGroup | QFile::WriteGroup);
    if (!b.byId.isEmpty()) link("dev/" + b.tty, "dev/serial/by-id/" + b.byId);
}

void FakeSystemTree::udevRecord(int minor, const QByteArray& lines) {
    write("run/udev/data/c188:" + QString::number(minor), lines);
}

void FakeSystemTree::process(int pid, const QByteArray& name, const QString& openFile) {
    const QString folder = "proc/" + QString::number(pid);
    write(folder + "/comm", name + "\n");
    QDir().mkpath(path(folder + "/fd"));
    // openFile is linked as given, not placed below the tree's root.
    QFile::link(openFile, path(folder + "/fd/3"));
}

} // namespace quorvel::test
