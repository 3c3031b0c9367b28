/*
 * Runs BridgeDiscovery::search over a fake sysfs tree built in a temporary folder and checks what
 * it returns. The results checked are the port list, whose first entry is the count, the device id
 * strings, the bridge paths, the log lines, the info text and the numbers given to bridges in a
 * PortMap. FakeSysfs writes USB attribute files and class/tty entries with relative device links,
 * and ports() flattens the port list for comparison. The cases are no bridge, two bridges around a
 * number already taken, nine bridges, the TUSB3410 family and a tree that does not exist.
 */
#include "platform/BridgeDiscovery.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// A small sysfs: USB devices with their attribute files, and class/tty entries whose "device"
// link points below them, as the kernel lays them out.
class FakeSysfs {
  public:
    QString root() const { return dir_.path(); }

    // busPlace names both the USB device folder and the interface folder below it, so ttyUSB0 at
    // 1-1 ends up at devices/usb1/1-1/1-1:1.0/ttyUSB0. An empty serial leaves the serial file out.
    void addUsbSerial(const QString& tty, const QString& vendor, const QString& product,
                      const QString& serial, const QString& busPlace) {
        const QString usb = QStringLiteral("devices/usb1/") + busPlace;
        write(usb + QStringLiteral("/idVendor"), vendor);
        write(usb + QStringLiteral("/idProduct"), product);
        if (!serial.isEmpty()) write(usb + QStringLiteral("/serial"), serial);
        addTty(tty, usb + QLatin1Char('/') + busPlace + QStringLiteral(":1.0/") + tty);
    }
    void addTty(const QString& tty, const QString& devicePath) {
        QDir(root()).mkpath(devicePath);
        const QString entry = QStringLiteral("class/tty/") + tty;
        QDir(root()).mkpath(entry);
        // The link sits in class/tty/<tty>, so climbing three levels reaches the root. The link
        // stays relative and resolves inside the temporary folder.
        QFile::link(QStringLiteral("../../../") + devicePath,
                    path(entry + QStringLiteral("/device")));
    }

  private:
    QString path(const QString& relative) const { return root() + QLatin1Char('/') + relative; }
    void write(const QString& relative, const QString& text) {
        QDir(root()).mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each attribute ends with a newline, as sysfs attribute files do.
        file.write(text.toUtf8() + '\n');
    }
    QTemporaryDir dir_;
};

// portList[0] holds the count and entries 1..count hold the numbers, so a search with no bridges
// flattens to just {"0"}.
QStringList ports(const BridgeSearch& search) {
    QStringList list;
    for (int k = 0; k <= search.portList[0]; ++k)
        list << QString::number(search.portList[size_t(k)]);
    return list;
}

} // namespace

TEST(BridgeDiscovery, NoBridgeAmongOtherSerialDevices) {
    FakeSysfs sys;
    sys.addTty(QStringLiteral("ttyS0"), QStringLiteral("devices/platform/serial8250/ttyS0"));
    sys.addUsbSerial(QStringLiteral("ttyUSB0"), QStringLiteral("0403"), QStringLiteral("6001"),
                     QStringLiteral("A1"), QStringLiteral("1-1"));
    PortMap map;
    const BridgeSearch search = BridgeDiscovery(sys.root()).search(BridgeFamily::CP2102, map);
    EXPECT_EQ(ports(search), QStringList{QStringLiteral("0")});
    EXPECT_EQ(search.logLines,
              (QStringList{QStringLiteral("Looking for CP2102 chip"),
                           QStringLiteral("Success opening ... ") + sys.root() +
                               QStringLiteral("/class/tty"),
                           QStringLiteral("There are no Quorvels on the USB interface.")}));
    EXPECT_EQ(search.infoText, QStringLiteral("There are no Quorvels on the USB interface."));
    EXPECT_TRUE(map.path(1).isEmpty());
}

TEST(BridgeDiscovery, TwoBridgesTakeTheFreeNumbersInOrder) {
    FakeSysfs sys;
    // ttyUSB1 is added first and with lower-case ids. The results below show that it is still
    // matched and that ttyUSB0 still comes first.
    sys.addUsbSerial(QStringLiteral("ttyUSB1"), QStringLiteral("10c4"), QStringLiteral("82f9"),
                     QStringLiteral("0001A7"), QStringLiteral("1-2"));
    sys.addUsbSerial(QStringLiteral("ttyUSB0"), QStringLiteral("10C4"), QStringLiteral("82F9"),
                     QStringLiteral("QV123456"), QStringLiteral("1-1"));
    PortMap map;
    map.point(1, QStringLiteral("/dev/pts/7"));
    const BridgeSearch search = BridgeDiscovery(sys.root()).search(BridgeFamily::CP2102, map);

    // Number 1 is taken by the user's /dev/pts/7, so the count 2 is followed by the free numbers 2
    // and 3. ttyUSB0 takes 2 and ttyUSB1 takes 3.
    EXPECT_EQ(ports(search), (QStringList{"2", "2", "3"}));
    const QString first = search.deviceIdList[1];
    // Read the way the link reads them: vendor at 9..12, product at 18..21, serial from 29.
    EXPECT_EQ(first.mid(8, 4), QStringLiteral("10C4"));
    EXPECT_EQ(first.mid(17, 4), QStringLiteral("82F9"));
    EXPECT_EQ(first.mid(28, 6), QStringLiteral("123456"));
    EXPECT_EQ(search.deviceIdList[2].mid(28, 6), QStringLiteral("0001A7"));
    EXPECT_EQ(search.bridges[0].devicePath, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(map.path(3), QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(search.logLines.mid(2),
              (QStringList{QStringLiteral("There are 2 Quorvels on the USB interface."),
                           QStringLiteral("Port number = 2"), QStringLiteral("Port number = 3")}));
    // The info text puts deviceIdList[2] before deviceIdList[1], each line separated by CRLF.
    EXPECT_EQ(search.infoText, QStringLiteral("There are 2 Quorvels on the USB interface.\r\n") +
                                   search.deviceIdList[2] + QStringLiteral("\r\n") + first);
}

TEST(BridgeDiscovery, NineBridgesListOnlyEight) {
    FakeSysfs sys;
    // Serials are zero-padded to five digits, S00000 to S00010, and bus places run 1-1 to 1-11.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 10})
        sys.addUsbSerial(QStringLiteral("ttyUSB%1").arg(i), QStringLiteral("10C4"),
                         QStringLiteral("82F9"),
                         QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')),
                         QStringLiteral("1-%1").arg(i + 1));
    PortMap map;
    const BridgeSearch search = BridgeDiscovery(sys.root()).search(BridgeFamily::CP2102, map);
    // The count stops at eight, and the eighth number is 8 because numbers 1 to 8 are all free.
    // ttyUSB7 is the last bridge kept and ttyUSB10 gets no number in the map.
    EXPECT_EQ(search.portList[0], 8);
    EXPECT_EQ(search.portList[8], 8);
    EXPECT_EQ(search.bridges.back().devicePath, QStringLiteral("/dev/ttyUSB7"));
    EXPECT_TRUE(search.logLines.contains(
        QStringLiteral("There are too many Quorvels on the USB interface.")));
    EXPECT_EQ(map.numberOf(QStringLiteral("/dev/ttyUSB10")), 0);
}

TEST(BridgeDiscovery, TusbBridgeIsFoundOnlyByItsOwnSearch) {
    FakeSysfs sys;
    sys.addUsbSerial(QStringLiteral("ttyUSB0"), QStringLiteral("0451"), QStringLiteral("3410"),
                     QString(), QStringLiteral("1-2"));
    PortMap map;
    BridgeDiscovery discovery(sys.root());
    // The CP2102 search finds nothing here, so number 1 is still free for the TUSB3410 search that
    // follows.
    EXPECT_EQ(discovery.search(BridgeFamily::CP2102, map).portList[0], 0);

    const BridgeSearch search = discovery.search(BridgeFamily::TUSB3410, map);
    EXPECT_EQ(ports(search), (QStringList{"1", "1"}));
    // The device has no serial file, yet its id still ends in a SERIAL field. The whole string is
    // compared exactly.
    EXPECT_EQ(search.deviceIdList[1], QStringLiteral("USB\\VID_0451&PID_3410\\SERIAL000012"));
    EXPECT_EQ(search.logLines.first(), QStringLiteral("Looking for TUSB3410 chip"));
    // The TUSB3410 search logs the assigned number before the device count, in wording unlike the
    // CP2102 search.
    EXPECT_EQ(search.logLines.mid(2), (QStringList{QStringLiteral("Assigned port number = 1"),
                                                   QStringLiteral("Number of TUSB devices = 1")}));
}

// A root that does not exist gives a count of zero and a last log line naming the class/tty folder
// it tried to open.
TEST(BridgeDiscovery, UnreadableDeviceTreeFindsNothing) {
    PortMap map;
    const BridgeSearch search =
        BridgeDiscovery(QStringLiteral("/nonexistent/sys")).search(BridgeFamily::CP2102, map);
    EXPECT_EQ(search.portList[0], 0);
    EXPECT_EQ(search.logLines.last(), QStringLiteral("Could not open /nonexistent/sys/class/tty"));
}
