// Opening and closing the port, and the "Open COM Port" / "Close COM Port" menu item.

#include "link/Link.h"
#include "link/LinkTime.h"
#include "link/StatusResponse.h"

namespace quorvel {

namespace {

constexpr float CloseDrainSeconds = 5.0f;
constexpr int CloseTicks = 10;

} // namespace

Link::~Link() {
    for (SerialPort* p : {devicePort_, simulatedPort_})
        if (p) p->setArrivalHandler({});
}

void Link::setPorts(SerialPort* devicePort, SerialPort* simulatedPort) {
    for (SerialPort* p : {devicePort_, simulatedPort_})
        if (p) p->setArrivalHandler({});
    devicePort_ = devicePort;
    simulatedPort_ = simulatedPort;
    for (SerialPort* p : {devicePort_, simulatedPort_})
        if (p) p->setArrivalHandler([this] { bytesArrived(); });
    if (!port_ || (port_ != devicePort_ && port_ != simulatedPort_)) port_ = devicePort_;
}

bool Link::portOpen() const {
    return port_ && port_->isOpen();
}

QString Link::comName() const {
    return "COM" + QString::number(c_.settings.portNumber);
}

void Link::activatePortFor(const QString& path) {
    SerialPort* wanted =
        (path == PortMap::SimulatedUnitPath && simulatedPort_) ? simulatedPort_ : devicePort_;
    if (wanted == port_) return;
    if (port_ && port_->isOpen()) port_->close();
    port_ = wanted;
}

PortOpenResult Link::openPortAt(int number, int baud) {
    const QString path = c_.ports.path(number);
    if (path.isEmpty()) return {PortOpenError::NoSuchPort, "No device is assigned to this port."};
    activatePortFor(path);
    if (!port_) return {PortOpenError::NoSuchPort, "No serial port is available."};
    return port_->open(path, baud);
}

void Link::clearUnitLabels() {
    s_.view.aboutTexts[AboutLabel::Os].clear();
    s_.view.aboutTexts[AboutLabel::Core].clear();
}

void Link::startupLine(const QString& text) {
    if (startupLog_) startupLog_->write(text);
}

bool Link::openPort(bool quiet) {
    s_.replyTimeout = 0.5f;
    if (portOpen()) return true;

    const int n = c_.settings.portNumber;
    if (!c_.settings.autoPortDetect) discoverBridges(); // so a plugged-in unit has its number
    const PortOpenResult result = openPortAt(n, s_.baud.toInt());
    s_.portOpenError.clear();
    if (!result.ok()) {
        s_.portOpenError = result.description;
        c_.host.status("Can't connect to Port" + QString::number(n), 3);
        // Every failure the user asked for is said in a box; automatic detection tries quietly.
        if (!quiet)
            c_.host.message(comName() + " is not available.\n" + result.description +
                                "\nPlease selet a new COM port.",
                            Buttons::Ok);
        return false;
    }

    c_.host.yield();
    const QString openText = comName() + " port is open @ " + s_.baud + " baud.";
    if (portOpen()) {
        if (startupLog_) {
            startupLog_->writeLine("");
            startupLog_->write(openText);
            startupLog_->closeQuietly();
        }
        c_.host.status(openText, 3);
        s_.view.setPortEnabled = false;
        s_.view.installUsbVisible = false;
    } else {
        s_.view.setPortEnabled = true;
        s_.view.installUsbVisible = true;
        startupLine(comName() + " port failed to open.");
        clearUnitLabels();
    }

    s_.rx.reset();
    s_.heartbeatTime = now();
    s_.portOk = true;
    setIndicator(IndicatorColour::Yellow);
    // When the port did not open this asks whether to try again; a retry that fails in turn
    // does not ask once more.
    if (portOpen() || openDepth_ == 0) {
        ++openDepth_;
        showVersionAndQuery(true);
        --openDepth_;
    }
    return portOpen();
}

void Link::closePort(bool fromTimer) {
    s_.replyTimeout = 0.5f;
    if (portOpen()) {
        if (!fromTimer && !s_.inTick) {
            // Let the timer send what is queued, then give the port time to drain.
            const float start = now();
            if (s_.reconnecting) {
                emptyQueue();
                s_.tickCountdown = 0;
            } else {
                s_.tickCountdown = CloseTicks;
            }
            while (secondsSince(now(), start) < CloseDrainSeconds && portOpen()) {
                if (c_.wait.shouldGiveUp()) break;
                if (s_.queue.empty() && port_->bytesToSend() == 0 && s_.tickCountdown <= 0) break;
                c_.host.yield();
            }
        }
        if (port_) port_->close();
        s_.portOk = false;
        c_.host.status(comName() + " port is closed.", 3);
    }
    emptyQueue();
    if (port_) port_->clearOutput();
    // Whatever was being re-sent or awaited belongs to the closed line.
    s_.reconnecting = false;
    s_.noReplyCount = 0;
    s_.replyState = Reply::Ready;
    setIndicator(IndicatorColour::Red);
    s_.view.setPortEnabled = true;
    s_.view.installUsbVisible = true;
    s_.view.openPortCaption = "Open COM Port";
    clearUnitLabels();
    s_.shownSerial.clear();
}

void Link::togglePort(bool fromAutoDetect) {
    if (hooks.hideEditorPanels) hooks.hideEditorPanels();
    if (portOpen()) {
        closePort();
        if (!fromAutoDetect) {
            s_.portClosedByUser = true;
            s_.openRequested = false;
        }
    } else if (fromAutoDetect || !c_.settings.autoPortDetect || !isBridgePort()) {
        // A port the user chose that is no bridge of the unit (a pseudo-terminal, the simulated
        // unit, a number pointed at a path) opens at once, whatever automatic detection does.
        if (openPort(fromAutoDetect)) {
            s_.view.openPortCaption = "Close COM Port";
            s_.portClosedByUser = false;
        }
    } else {
        s_.openRequested = true;
        s_.portClosedByUser = false;
    }
}

void Link::setReplyChecking(bool checked) {
    s_.replyChecking = checked;
}

} // namespace quorvel
