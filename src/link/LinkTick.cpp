// The link timer: one tick watches the port, keeps the displays current, probes a quiet unit,
// takes in what arrived, handles the reply to the message on the wire and sends the next one.

#include "link/CommandLog.h"
#include "link/Link.h"
#include "link/LinkTime.h"
#include "link/StatusResponse.h"

namespace quorvel {

namespace {

// Seconds of silence since heartbeatTime before a DoYouHearMe probe is queued.
constexpr float ProbeInterval = 10.0f;
// The probe is skipped once the queue holds 63 or more messages.
constexpr int ProbeQueueLimit = 63;
// Counts transmissions, not retries. The first send counts as 1, so three rejections lead to
// resends and a fourth gives up.
constexpr int MaxTransmissions = 4;
// Each timeout before this count flips the baud rate. Timeouts 1 to 4 go
// 19200→115200→19200→115200→19200, and the fifth closes the port.
constexpr int SilentTimeoutsBeforeGivingUp = 5;

// Sets the flag for the guard's lifetime and clears it on destruction, so every early return from
// a tick also clears inTick.
class TickGuard {
  public:
    explicit TickGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~TickGuard() { flag_ = false; }

  private:
    bool& flag_;
};

} // namespace

void Link::tick() {
    // Yielding inside a tick lets the timer fire again; such a nested tick must not run.
    if (s_.inTick) return;
    TickGuard guard(s_.inTick);

    c_.host.yield();
    if (s_.tickCountdown > 0) --s_.tickCountdown;

    // Set by the port watch, then passed down to sendSentMessage. There it decides between one
    // write of the whole message and a write per byte.
    bool openAtStart = false;
    if (!s_.linkPaused) watchPortAndBridges(openAtStart);

    // The status bar keeps its own display times (Host::status).
    s_.view.portStatusText = "Port " + QString::number(c_.settings.portNumber) + " " + s_.baud;
    s_.view.portOpen = portOpen();
    // Yellow shows while reconnecting. Otherwise the colour is reset only 0.25 s after
    // heartbeatTime, so a probe's grey stays at least that long.
    if (s_.reconnecting)
        setIndicator(IndicatorColour::Yellow);
    else if (secondsSince(now(), s_.heartbeatTime) > 0.25f)
        setIndicator(portOpen() ? IndicatorColour::Green : IndicatorColour::Red);

    // Set once AckShutdown has gone out. The port closes only after that message's reply timeout
    // has passed since sentTime. Until then, portClosedByUser stops autoOpen from reopening it.
    if (s_.shutdownPending) {
        s_.portClosedByUser = true;
        if (secondsSince(now(), s_.sentTime) > s_.replyTimeout) {
            s_.shutdownPending = false;
            closePort(true);
        }
    }

    probeIfQuiet();
    if (!s_.linkPaused) receiveAndSend(openAtStart);
}

// Handles arrived bytes outside the timer. It does nothing during a tick or while the ports are
// being examined, and it takes the port's current open state as openAtStart.
void Link::bytesArrived() {
    if (s_.inTick || s_.linkPaused) return;
    TickGuard guard(s_.inTick);
    receiveAndSend(portOpen());
}

void Link::watchPortAndBridges(bool& openAtStart) {
    if (portOpen()) {
        // Bridge ports are rescanned at most once a second, and only while automatic detection is
        // on.
        if (c_.settings.autoPortDetect && secondsSince(now(), s_.lastBridgeScan) > 1.0f) {
            s_.lastBridgeScan = now();
            c_.host.yield();
            findBridgePorts();
        }
        if (startupLog_ && startupLog_->isOpen()) startupLog_->close();
        // Only a bridge that automatic detection opened is closed when it goes; a port the user
        // chose stays open until the user closes it or its device goes away.
        if (c_.settings.autoPortDetect && !s_.shownSerial.isEmpty()) checkBridgePresent();
        if (portOpen() && s_.portOk && s_.unitVersion == 1500 && hooks.audioStrobeSetup)
            hooks.audioStrobeSetup();
        openAtStart = portOpen();
    }
    // After the user closes the port, autoOpen runs only on an explicit openRequested. That
    // request is used up by one attempt.
    if (s_.portClosedByUser) {
        if (!s_.openRequested) return;
        s_.openRequested = false;
    }
    if (!portOpen()) autoOpen();
}

void Link::probeIfQuiet() {
    if (!portOpen() || !s_.replyChecking || !s_.portOk) return;
    if (secondsSince(now(), s_.heartbeatTime) <= ProbeInterval) return;
    // No probe is sent while unread bytes are waiting, because traffic is evidently flowing.
    if (port_->bytesWaiting() > 0 || s_.queue.count() >= ProbeQueueLimit) return;
    s_.heartbeatTime = now();
    // The probe must not disturb a message some sender is building.
    const MessageRecord saved = s_.messageBuffer;
    const MessageRecord probe = controlMessage(ControlSubCode::DoYouHearMe);
    std::copy(probe.data.begin() + 1, probe.data.begin() + 7, s_.messageBuffer.data.begin() + 1);
    setIndicator(IndicatorColour::Grey);
    queueMessage();
    std::copy(saved.data.begin() + 1, saved.data.begin() + 7, s_.messageBuffer.data.begin() + 1);
}

void Link::receiveAndSend(bool openAtStart) {
    if (!receive()) return;
    replyHandling(openAtStart);
}

// False when contact was lost and the tick must end.
bool Link::receive() {
    if (!portOpen()) return true;
    const std::vector<CommEvent> events = port_->takeEvents();
    for (CommEvent e : events) {
        if (e == CommEvent::Unplugged) {
            lostContact();
            return false;
        }
    }
    handleCommEvents(events);
    // Decodes only if the events left the port open.
    if (portOpen() && port_->bytesWaiting() > 0) decodeIncoming();
    return true;
}

void Link::handleCommEvents(const std::vector<CommEvent>& events) {
    for (CommEvent e : events) {
        switch (e) {
        case CommEvent::ReceiveOverflow:
            if (port_) port_->clearInput();
            break;
        case CommEvent::TransmitFull:
            tellUser("Transmit Buffer Full", Buttons::Ok, Icon::None, "ERROR!");
            break;
        default:
            break; // line errors only spoil bytes; the checksum catches them
        }
    }
}

// Closes the port and empties the queue before the box shows, so nothing is sent while the user
// reads it.
void Link::lostContact() {
    const QString text =
        "Lost contact with COM" + QString::number(c_.settings.portNumber) + " port.";
    closePort(true);
    c_.host.yield();
    c_.host.status(text, 3);
    emptyQueue();
    logWithTime(text);
    tellUser(text, Buttons::Ok);
}

// Only the Ready state, and a Ready state without reconnection, falls through to takeNextAndSend.
// Every other state returns, so at most one message is awaited at a time.
void Link::replyHandling(bool openAtStart) {
    if (!s_.replyChecking) {
        s_.replyState = Reply::Ready;
    } else if (!portOpen()) {
        s_.linkAbort = true;
        emptyQueue();
        s_.replyState = Reply::Ready;
        s_.reconnecting = false;
    } else {
        switch (s_.replyState) {
        case Reply::Ready:
            s_.noReplyCount = 0;
            // A Ready state while reconnecting means the probe sent after a timeout was answered.
            if (s_.reconnecting) {
                const QString text =
                    "Established contact with Quorvel unit @ " + s_.baud + " baud.";
                c_.host.status(text, 3);
                s_.log.line(secondsText(now()) + "..." + text);
                s_.reconnecting = false;
                // The message that went unanswered goes again, and its reply is awaited like
                // any other so the next one cannot overtake it.
                s_.sentMessage = s_.savedMessage;
                s_.replyState = Reply::Awaiting;
                s_.resendCount = 1;
                sendSentMessage(openAtStart);
                return;
            }
            break;
        case Reply::Awaiting:
            if (secondsSince(now(), s_.sentTime) > s_.replyTimeout) replyTimeout(openAtStart);
            return;
        case Reply::Rejected:
            // resendCount counts transmissions: the message goes four times in all.
            if (++s_.resendCount <= MaxTransmissions) {
                s_.replyState = Reply::Awaiting;
                sendSentMessage(openAtStart);
                return;
            }
            logWithTime("Quorvel unit can not process message.");
            tellUser("Quorvel unit can not process message.", Buttons::Ok, Icon::None,
                     "Error sending message");
            s_.linkFlowState = Flow::Failed;
            s_.linkAbort = true;
            emptyQueue();
            s_.replyState = Reply::Ready;
            return;
        case Reply::Fatal:
            logWithTime("Quorvel unit Programming error.");
            tellUser("Quorvel unit Programming error.\nUpload aborted!", Buttons::Ok, Icon::None,
                     "Error sending message");
            s_.linkAbort = true;
            emptyQueue();
            s_.replyState = Reply::Ready;
            return;
        // The queue is dropped without any message to the user.
        case Reply::CannotProcess:
            emptyQueue();
            s_.replyState = Reply::Ready;
            return;
        default:
            s_.replyState = Reply::Ready;
            return;
        }
    }
    takeNextAndSend(openAtStart);
}

void Link::takeNextAndSend(bool openAtStart) {
    // Ends the unit's requested wait once waitUntil has passed, even when the queue is empty.
    if (s_.linkFlowState == Flow::Waiting && secondsSince(now(), s_.waitUntil) > 0)
        s_.linkFlowState = Flow::WaitOver;
    if (s_.queue.empty()) return;
    s_.sentMessage = s_.queue.takeOldest();
    s_.replyState = Reply::Awaiting;
    s_.resendCount = 1;
    sendSentMessage(openAtStart);
}

// Waits, yielding, until the port has sent everything. False when stopRequested ended the wait.
bool Link::waitForTransmitter(bool stopOnStop) {
    while (portOpen() && port_->bytesToSend() > 0) {
        if (stopOnStop && c_.wait.stopRequested) return false;
        c_.host.yield();
    }
    return true;
}

// Stamps sentTime before waiting for the transmitter. The reply timeout therefore counts from
// here, including the drain time.
void Link::sendSentMessage(bool openAtStart) {
    s_.sentTime = now();
    if (!portOpen()) {
        emptyQueue();
        return;
    }
    c_.wait.stopRequested = false;
    // A stop request during the drain leaves the message unsent, and replyState stays as the
    // caller set it.
    if (!waitForTransmitter(true)) return;
    if (!portOpen()) return;
    const MessageRecord& m = s_.sentMessage;
    const bool ackShutdown = m.isControl(ControlSubCode::AckShutdown);
    // AckShutdown expects no reply. The state returns to Ready, and the port is closed later by
    // the tick through shutdownPending.
    if (ackShutdown) s_.replyState = Reply::Ready;
    logOutgoing(m);
    s_.lastCommand = m.code();
    const QByteArray bytes = m.bytes();
    if (openAtStart) {
        port_->write(bytes);
    } else {
        for (char b : bytes)
            port_->write(QByteArray(1, b));
    }
    // Sets the reply timeout by command code: 1.0 s for 0x3A and 0x3B, 1.5 s for 0x3C and 0.5 s
    // for the rest. A Control message other than AckShutdown keeps whatever timeout was set
    // before.
    switch (m.code()) {
    case 0x3A:
    case 0x3B:
        s_.replyTimeout = 1.0f;
        break;
    case 0x3C:
        s_.replyTimeout = 1.5f;
        break;
    case CommandCode::Control:
        if (ackShutdown) {
            s_.replyTimeout = 1.5f;
            s_.shutdownPending = true;
            s_.sentTime = now();
        }
        break;
    default:
        s_.replyTimeout = 0.5f;
        break;
    }
    c_.host.yield();
}

void Link::replyTimeout(bool openAtStart) {
    // A stop during the drain abandons the whole queue instead of counting a timeout.
    if (!waitForTransmitter(true)) {
        emptyQueue();
        s_.replyState = Reply::Ready;
        return;
    }
    ++s_.noReplyCount;
    s_.reconnecting = true;
    if (s_.noReplyCount >= SilentTimeoutsBeforeGivingUp) {
        setIndicator(IndicatorColour::Red);
        s_.noReplyCount = 0;
        logWithTime("The Quorvel unit is not responding.");
        // The link is given up before the box shows, so the window behind it says so already.
        s_.linkFlowState = Flow::Failed;
        s_.view.setPortEnabled = true;
        emptyQueue();
        closePort(true);
        s_.reconnecting = false;
        s_.view.serialCommandsVisible = true;
        s_.portClosedByUser = true;
        s_.linkAbort = true;
        s_.replyState = Reply::Ready;
        tellUser("The Quorvel unit is not responding.\nCheck to see if the unit is on.\n"
                 "Check the USB connection.",
                 Buttons::Ok, Icon::None, "Unable to communicate with Quorvel!");
        return;
    }
    // Only the first timeout saves the message. Later timeouts would otherwise save the
    // DoYouHearMe probe in place of the real message.
    if (s_.noReplyCount == 1) s_.savedMessage = s_.sentMessage;
    // Flips between the two rates, so each retry tries the other baud.
    s_.baud = s_.baud == "19200" ? "115200" : "19200";
    const QString device = port_->device();
    port_->close();
    c_.host.yield();
    port_->open(device, s_.baud.toInt());
    // Discards any partial frame received at the old rate.
    s_.rx.reset();
    c_.host.yield();
    // The probe becomes the message on the wire, and its reply is awaited. Its answer arrives in
    // the Ready state, and the reconnect branch then resends savedMessage.
    s_.sentMessage = controlMessage(ControlSubCode::DoYouHearMe);
    sendSentMessage(openAtStart);
}

} // namespace quorvel
