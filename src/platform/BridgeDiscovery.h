#pragma once
// Finds the unit's USB-serial bridges among the serial devices of this computer and delivers them
// as the link expects them: portList (element 0 the count 0..8, then the COM numbers) and
// deviceIdList (elements 1..8, one device text per bridge), plus the lines for the start-up log.
//
// The device text reads "USB\VID_vvvv&PID_pppp\SERIAL" followed by the serial, so characters
// 9..12 (counting from 1) hold the vendor id, 18..21 the product id and the six characters from 29
// the unit's serial.
//
// On Linux the devices come from sysfs: every entry of class/tty whose device sits below a USB
// device with a matching idVendor/idProduct (platform/UsbBridges.h). The sysfs root is a
// parameter so tests can hand in a fake tree.

#include "platform/PortMap.h"
#include "platform/UsbBridges.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace quorvel {

struct FoundBridge {
    QString devicePath; // e.g. /dev/ttyUSB0
    QString deviceText; // the deviceIdList text
};

struct BridgeSearch {
    static constexpr int MaxBridges = 8;

    std::array<std::int16_t, MaxBridges + 1> portList{};
    std::array<QString, MaxBridges + 1> deviceIdList; // element 0 unused
    std::vector<FoundBridge> bridges;                 // the listed ones, in discovery order
    QStringList logLines;                             // for the start-up log
    QString infoText;                                 // for the bridge information box
};

class BridgeDiscovery {
  public:
    explicit BridgeDiscovery(QString sysRoot = QStringLiteral("/sys"),
                             QString devRoot = QStringLiteral("/dev"));

    // Looks for bridges of one family, numbers them in the port map and fills the lists.
    BridgeSearch search(BridgeFamily family, PortMap& map) const;

    // "USB\VID_10C4&PID_82F9\SERIAL" + the six-character serial.
    static QString deviceText(const QString& vendor, const QString& product, const QString& serial);

  private:
    QString sysRoot_;
    QString devRoot_;
};

} // namespace quorvel
