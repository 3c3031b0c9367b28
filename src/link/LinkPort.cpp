// Opening and closing the port, and the "Open COM Port" / "Close COM Port" menu item.

#include "link/Link.h"
#include "link/LinkGuard.h"
#include "link/LinkTime.h"

#include <QPointer>

namespace quorvel {

namespace {

constexpr float CloseDrainSeconds = 5.0f;
constexpr int CloseTicks = 10;

} // namespace

Link::Link(const LinkContext& context, QObject* parent) : QObject(parent), c_(context) {}

Link::~Link() {
    for (SerialPort* p : {devicePort_, simulatedPort_})
        if (p) p->setArrivalHandler({});
}

float Link::now() const {
    return c_.host.timeOfDay();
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
    if (!s_.portDisplayName.isEmpty()) return s_.portDisplayName;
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
    // Everything About learnt from the unit goes with it; the editor's own version stays.
    for (int i = 0; i < AboutLabel::Count; ++i)
        if (i != AboutLabel::Editor) s_.view.aboutTexts[i].clear();
}

void Link::announceView() {
    s_.view.portStatusText = "Port " + QString::number(c_.settings.portNumber) + " " + s_.baud;
    s_.view.portOpen = portOpen();
    if (s_.view == shownView_) return;
    shownView_ = s_.view;
    emit viewChanged();
}

void Link::tellUser(const QString& text, const QString& title) {
    // The indicator, the port label and the unit's labels behind the box already tell what
    // happened when the user reads it.
    announceView();
    c_.host.message(text, Buttons::Ok, Icon::None, title);
}

void Link::startupLine(const QString& text) {
    if (startupLog_) startupLog_->write(text);
}

bool Link::openPort(bool quiet) {
    Guard guard(*this);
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
        if (quiet) return false;
        const QString text = comName() + " is not available.\n" + result.description +
                             "\nPlease selet a new COM port.";
        // A number that stands for no device or for a bridge of the unit: once the box is
        // read, what the USB set-up checks find says why the unit cannot be reached.
        if (c_.ports.path(n).isEmpty() || c_.ports.isBridge(n)) {
            announceView();
            c_.host.ask(text, Buttons::Ok, Icon::None, {},
                        [link = QPointer<Link>(this), n](Answer) {
                            if (link) emit link->unitPortMissing(n);
                        });
        } else {
            tellUser(text);
        }
        return false;
    }

    const QString openText = comName() + " port is open @ " + s_.baud + " baud.";
    if (startupLog_) {
        startupLog_->writeLine("");
        startupLog_->write(openText);
        startupLog_->closeQuietly();
    }
    c_.host.status(openText, 3);
    s_.view.openPortCaption = "Close COM Port";
    s_.view.setPortEnabled = false;
    s_.view.installUsbVisible = false;
    s_.closing = false;
    s_.rx.reset();
    s_.heartbeatTime = now();
    s_.portOk = true;
    setIndicator(IndicatorColour::Yellow);
    showVersionAndQuery(true);
    emit portOpened();
    return true;
}

void Link::closePort() {
    Guard guard(*this);
    s_.replyTimeout = 0.5f;
    if (!portOpen()) {
        finishClose(false);
        return;
    }
    if (s_.closing) return;
    // What is queued still goes out; then the line gets time to drain. A link re-establishing
    // contact has nothing worth sending any more.
    s_.closing = true;
    s_.closeStarted = now();
    s_.closeTicks = CloseTicks;
    if (s_.reconnecting) {
        failQueued(LinkFailure::PortClosed);
        s_.closeTicks = 0;
    }
    closeWhenDrained();
}

void Link::closeWhenDrained() {
    if (!s_.closing) return;
    if (!portOpen()) {
        finishClose(false);
        return;
    }
    const bool drained = s_.queue.empty() && s_.replyState == ReplyState::Ready &&
                         port_->bytesToSend() == 0 && s_.closeTicks <= 0;
    if (drained || secondsSince(now(), s_.closeStarted) >= CloseDrainSeconds) finishClose(true);
}

void Link::closePortNow() {
    Guard guard(*this);
    s_.replyTimeout = 0.5f;
    finishClose(true);
}

void Link::finishClose(bool announce) {
    endClose(shutPort(announce), LinkFailure::PortClosed);
}

void Link::endClose(bool wasOpen, LinkFailure why) {
    failAll(why);
    if (wasOpen) emit portClosed();
}

bool Link::shutPort(bool announce) {
    const bool wasOpen = portOpen();
    s_.closing = false;
    if (wasOpen) {
        port_->close();
        s_.portOk = false;
        if (announce) c_.host.status(comName() + " port is closed.", 3);
    }
    if (port_) port_->clearOutput();
    // Whatever was being re-sent or awaited belongs to the closed line.
    s_.reconnecting = false;
    s_.noReplyCount = 0;
    s_.waitingForUnit = false;
    s_.shutdownPending = false;
    setIndicator(IndicatorColour::Red);
    s_.view.setPortEnabled = true;
    s_.view.installUsbVisible = true;
    s_.view.openPortCaption = "Open COM Port";
    s_.view.channelReportVisible = false;
    clearUnitLabels();
    s_.shownSerial.clear();
    announceView();
    return wasOpen;
}

void Link::togglePort(bool fromAutoDetect) {
    Guard guard(*this);
    if (portOpen()) {
        closePort();
        if (!fromAutoDetect) {
            s_.portClosedByUser = true;
            s_.openRequested = false;
        }
    } else if (fromAutoDetect || !c_.settings.autoPortDetect || !isBridgePort()) {
        // A port the user chose that is no bridge of the unit (a pseudo-terminal, the simulated
        // unit, a number pointed at a path) opens at once, whatever automatic detection does.
        if (openPort(fromAutoDetect)) s_.portClosedByUser = false;
    } else {
        s_.openRequested = true;
        s_.portClosedByUser = false;
    }
}

void Link::setReplyChecking(bool checked) {
    s_.replyChecking = checked;
}

void Link::setAboutPanelVisible(bool visible) {
    Guard guard(*this);
    s_.view.aboutPanelVisible = visible;
}

void Link::setChannelReportVisible(bool visible) {
    Guard guard(*this);
    s_.view.channelReportVisible = visible;
}

void Link::cancelWaits() {
    Guard guard(*this);
    if (s_.stopPending) {
        s_.stopPending = false;
        emit failed(s_.stopMessage.ticket, s_.stopMessage.message, LinkFailure::Discarded);
    }
    if (s_.closing) finishClose(true);
    if (s_.examineTicks > 0) closePortPanel();
}

bool checkPortOpen(Link& link, Host& host) {
    if (link.portOpen()) return true;
    if (host.message("The serial port is not open.\nDo you want to open it?", Buttons::YesNo) !=
        Answer::Yes)
        return false;
    return link.openPort();
}

} // namespace quorvel
