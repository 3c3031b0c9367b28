// Finding the unit's port: bridge discovery, automatic detection, examining ports by hand
// ("Set COM Port") and the start-up test of all sixteen port numbers.

#include "link/Link.h"
#include "link/LinkGuard.h"
#include "link/LinkTime.h"

#include <algorithm>

namespace quorvel {

namespace {

constexpr int ScansBeforeStartupLogCloses = 20;
constexpr int ExamineTicks = 5;
constexpr int OpenAttempts = 3;

// Characters of a device text, counted from 1 as the lists are documented.
QString characters(const QString& text, int from, int count) {
    return text.mid(from - 1, count);
}

} // namespace

void Link::findBridgePorts() {
    ++s_.bridgeScanCount;
    if (s_.bridgeScanCount > ScansBeforeStartupLogCloses && startupLog_ && startupLog_->isOpen())
        startupLog_->close();
    if (startupLog_) startupLog_->writeLine("");
    if (!discovery_) {
        s_.portList.fill(0);
        return;
    }
    const BridgeSearch found = discovery_->search(
        s_.lookForCp2102 ? BridgeFamily::CP2102 : BridgeFamily::TUSB3410, c_.ports);
    for (const QString& line : found.logLines)
        startupLine(line);
    for (int k = 0; k <= MaxBridges; ++k) {
        s_.portList[k] = found.portList[k];
        s_.deviceIdList[k] = found.deviceIdList[k];
    }
    s_.portList[0] = std::clamp(s_.portList[0], 0, MaxBridges);
    if (s_.view.usbInfoText != found.infoText) s_.view.usbInfoText = found.infoText;
}

void Link::discoverBridges() {
    findBridgePorts();
    if (s_.portList[0] > 0) return;
    s_.lookForCp2102 = !s_.lookForCp2102;
    findBridgePorts();
}

bool Link::isBridgePort() {
    discoverBridges();
    for (int k = 1; k <= s_.portList[0]; ++k)
        if (s_.portList[k] == c_.settings.portNumber) return true;
    return false;
}

void Link::autoOpen() {
    // The tick comes here only when the user has not closed the port or has asked to open it.
    if (!c_.settings.autoPortDetect) return;
    if (secondsSince(now(), s_.lastBridgeScan) <= 1.0f) return;
    s_.lastBridgeScan = now();
    findBridgePorts();
    if (s_.portList[0] == 0) {
        s_.lookForCp2102 = !s_.lookForCp2102;
        return;
    }
    for (int k = 1; k <= s_.portList[0]; ++k) {
        if (s_.portClosedByUser) return;
        const int number = s_.portList[k];
        if (number < 1 || number > PortCount) {
            s_.portClosedByUser = true;
            return;
        }
        c_.settings.portNumber = number;
        togglePort(true);
        if (portOpen()) {
            const QString& text = s_.deviceIdList[k];
            s_.view.aboutTexts[AboutLabel::VidPid] =
                "VID = " + characters(text, 9, 4) + "   PID = " + characters(text, 18, 4);
            s_.shownSerial = characters(text, 29, 6);
            s_.view.aboutTexts[AboutLabel::Serial] = "Quorvel Serial # " + s_.shownSerial;
            // The request is served; left set it would undo the user's next close.
            s_.openRequested = false;
            return;
        }
    }
}

void Link::checkBridgePresent() {
    for (int k = 1; k <= s_.portList[0]; ++k)
        if (!s_.shownSerial.isEmpty() && characters(s_.deviceIdList[k], 29, 6) == s_.shownSerial)
            return;
    closePortNow();
}

void Link::examinePorts() {
    Guard guard(*this);
    // Examining opens every port in turn on the one port object; not while the unit is on it.
    if (portOpen()) return;
    discoverBridges(); // a plugged-in unit shows on its number
    auto& panel = s_.view.portPanel;
    s_.linkPaused = true;
    panel.caption = "Examining Ports";
    panel.examining = true;
    panel.selected = 0;
    for (auto& button : panel.buttons) {
        button = PortButtonView{};
        button.visible = false;
    }
    panel.visible = true;
    // The examination itself runs a few ticks later, once the panel is on the screen.
    s_.examineTicks = ExamineTicks;
}

void Link::examineNow() {
    auto& panel = s_.view.portPanel;
    s_.view.setPortEnabled = false;
    s_.view.installUsbVisible = false;
    for (int n = 1; n <= PortCount; ++n) {
        PortButtonView& button = panel.buttons[n - 1];
        button.visible = true;
        button.devicePath = c_.ports.path(n);
        const PortOpenResult r = openPortAt(n, s_.baud.toInt());
        if (r.error == PortOpenError::InUse) {
            button.colour = PortButtonColour::InUse;
        } else if (r.error == PortOpenError::NoSuchPort) {
            button.colour = PortButtonColour::Missing;
        } else {
            button.colour = PortButtonColour::Normal;
            if (n == c_.settings.portNumber) panel.selected = n;
            if (port_) port_->close();
        }
    }
    s_.view.setPortEnabled = true;
    s_.view.installUsbVisible = true;
    panel.caption = "Available Ports";
    panel.examining = false;
    s_.linkPaused = false;
}

bool Link::choosePortNumber(int number) {
    Guard guard(*this);
    if (s_.linkPaused || number < 1 || number > PortCount) return false;
    c_.settings.portNumber = number;
    s_.view.portPanel.selected = number;
    s_.view.portPanel.visible = false;
    return true;
}

void Link::portPointed(int number) {
    if (number < 1 || number > PortCount) return;
    Guard guard(*this);
    s_.view.portPanel.buttons[size_t(number - 1)].devicePath = c_.ports.path(number);
    // The number just pointed at a device is the one the user means to open next; an open port
    // keeps its number until it is closed.
    if (!portOpen() && !s_.linkPaused) {
        c_.settings.portNumber = number;
        s_.view.portPanel.selected = number;
    }
}

void Link::closePortPanel() {
    Guard guard(*this);
    auto& panel = s_.view.portPanel;
    if (s_.examineTicks > 0) {
        // Abandoned before it began: the link must not stay paused.
        s_.examineTicks = 0;
        panel.caption = "Available Ports";
        panel.examining = false;
        s_.linkPaused = false;
    }
    panel.visible = false;
}

void Link::testComPorts() {
    startupLine("Testing COM Ports");
    if (portOpen()) return;
    discoverBridges();
    for (int n = 1; n <= PortCount; ++n) {
        const QString com = "COM" + QString::number(n);
        QString line;
        for (int attempt = 0; attempt < OpenAttempts; ++attempt) {
            const PortOpenResult r = openPortAt(n, s_.baud.toInt());
            if (r.ok()) {
                line = com + " is available.";
                if (port_) port_->close();
                break;
            }
            if (r.error == PortOpenError::NoSuchPort) {
                line = com + " is not available.";
                break;
            }
            if (r.error == PortOpenError::InUse) {
                line = com + " is open by another process.";
                break;
            }
            line = "Port closed with unhandled error (" + QString::number(int(r.error)) + ") on " +
                   com;
        }
        startupLine(line);
    }
}

} // namespace quorvel
