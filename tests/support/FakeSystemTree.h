#pragma once
// A computer's file system in a temporary folder, laid out as Linux lays it out, for the checks
// that read it: sysfs below sys/ with the unit's bridges plugged in (USB device, interface with
// its driver link, serial device, class/tty and bus/usb/devices links), device files and their
// /dev/serial/by-id links below dev/, udev's records, firmware, the device rule, kernel modules
// and processes.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace quorvel::test {

class FakeSystemTree {
  public:
    struct Bridge {
        QString vendor = "10c4";
        QString product = "82f9";
        QString busPlace = "1-1";
        QString serial;
        QString driver; // bound to its interface; empty: none
        QString tty;    // its serial device; empty: none made
        QString byId;   // its /dev/serial/by-id name; empty: none
        int minor = 0;  // the serial device's numbers are 188:minor
    };

    // A computer with nothing plugged in: its folders for serial devices, device files and
    // firmware are there, empty.
    FakeSystemTree();

    QString root() const { return dir_.path(); }
    QString path(const QString& relative) const { return root() + "/" + relative; }

    void plug(const Bridge& bridge);
    // udev's record of the serial device 188:minor, one "X:..." line each.
    void udevRecord(int minor, const QByteArray& lines);
    void write(const QString& relative, const QByteArray& bytes = {});
    // A symbolic link at `relative` to `target` (relative to the tree's root), written relative to
    // the link's folder as sysfs writes them.
    void link(const QString& target, const QString& relative);
    // A process with its name and one open file.
    void process(int pid, const QByteArray& name, const QString& openFile);

  private:
    QTemporaryDir dir_;
};

} // namespace quorvel::test
