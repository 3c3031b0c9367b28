// The link timer: one tick watches the port, keeps the displays current, probes a quiet unit,
// takes in what arrived, handles the reply to the message on the wire and sends the next one.

#include "link/CommandLog.h"
#include "link/Link.h"
#include "link/LinkTime.h"
#include "link/StatusResponse.h"

namespace quorvel {

namespace {

constexpr float ProbeInterval = 10.0f;
constexpr int ProbeQueueLimit = 63;
constexpr int MaxTransmissions = 4;
constexpr int SilentTimeoutsBeforeGivingUp = 5;

class TickGuard {
  public:
    explicit TickGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~TickGuard() { flag_ = false; }

  private:
    bool& flag_;
};

} // namespace

void Link::LinkTick() {
    // Yielding inside a tick lets the timer fire again; such a nested tick must not run.
    if (s_.InTick) return;
    TickGuard guard(s_.InTick);

    c_.host.yield();
    if (s_.TickCountdown > 0) --s_.TickCountdown;

    bool openAtStart = false;
    if (!s_.LinkPaused) watchPortAndBridges(openAtStart);

    // The status bar keeps its own display times (Host::status).
    s_.view.lblPortStat = "Port " + QString::number(c_.settings.portNumber) + " " + s_.Baud;
    if (s_.Reconnecting)
        setIndicator(IndicatorColour::Yellow);
    else if (SecondsSince(now(), s_.HeartbeatTime) > 0.25f)
        setIndicator(portOpen() ? IndicatorColour::Green : IndicatorColour::Red);

    if (s_.ShutdownPending) {
        s_.PortClosedByUser = true;
        if (SecondsSince(now(), s_.SentTime) > s_.ReplyTimeout) {
            s_.ShutdownPending = false;
            CloseCommPort(true);
        }
    }

    probeIfQuiet();
    if (!s_.LinkPaused) receiveAndSend(openAtStart);
}

void Link::BytesArrived() {
    if (s_.InTick || s_.LinkPaused) return;
    TickGuard guard(s_.InTick);
    receiveAndSend(portOpen());
}

void Link::watchPortAndBridges(bool& openAtStart) {
    if (portOpen()) {
        if (c_.settings.autoPortDetect && SecondsSince(now(), s_.LastBridgeScan) > 1.0f) {
            s_.LastBridgeScan = now();
            c_.host.yield();
            FindBridgePorts();
        }
        if (startupLog_ && startupLog_->isOpen()) startupLog_->close();
        if (c_.settings.autoPortDetect) checkBridgePresent();
        if (portOpen() && s_.PortOk && s_.UnitVersion == 1500 && hooks.audioStrobeSetup)
            hooks.audioStrobeSetup();
        openAtStart = portOpen();
    }
    if (s_.PortClosedByUser) {
        if (!s_.OpenRequested) return;
        s_.OpenRequested = false;
    }
    if (!portOpen()) autoOpen();
}

void Link::probeIfQuiet() {
    if (!portOpen() || !s_.ReplyChecking || !s_.PortOk) return;
    if (SecondsSince(now(), s_.HeartbeatTime) <= ProbeInterval) return;
    if (port_->bytesWaiting() > 0 || s_.queue.MesgQueueCount() >= ProbeQueueLimit) return;
    s_.HeartbeatTime = now();
    // The probe must not disturb a message some sender is building.
    const MessageRecord saved = s_.MesgBuffer;
    const MessageRecord probe = ControlMessage(Ctl::DoYouHearMe);
    std::copy(probe.MessageData.begin() + 1, probe.MessageData.begin() + 7,
              s_.MesgBuffer.MessageData.begin() + 1);
    setIndicator(IndicatorColour::Grey);
    QueueMessage();
    std::copy(saved.MessageData.begin() + 1, saved.MessageData.begin() + 7,
              s_.MesgBuffer.MessageData.begin() + 1);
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
    if (portOpen() && port_->bytesWaiting() > 0) DecodeIncoming();
    return true;
}

void Link::handleCommEvents(const std::vector<CommEvent>& events) {
    for (CommEvent e : events) {
        switch (e) {
        case CommEvent::ReceiveOverflow:
            if (port_) port_->clearInput();
            break;
        case CommEvent::TransmitFull:
            c_.host.message("Transmit Buffer Full", Buttons::Ok, Icon::None, "ERROR!");
            break;
        default:
            break; // line errors only spoil bytes; the checksum catches them
        }
    }
}

void Link::lostContact() {
    const QString text =
        "Lost contact with COM" + QString::number(c_.settings.portNumber) + " port.";
    CloseCommPort(true);
    c_.host.yield();
    c_.host.status(text, 3);
    emptyQueue();
    logWithTime(text);
    c_.host.message(text, Buttons::Ok);
}

void Link::replyHandling(bool openAtStart) {
    if (!s_.ReplyChecking) {
        s_.ReplyState = Reply::Ready;
    } else if (!portOpen()) {
        s_.LinkAbort = true;
        emptyQueue();
        s_.ReplyState = Reply::Ready;
        s_.Reconnecting = false;
    } else {
        switch (s_.ReplyState) {
        case Reply::Ready:
            s_.NoReplyCount = 0;
            if (s_.Reconnecting) {
                const QString text =
                    "Established contact with Quorvel unit @ " + s_.Baud + " baud.";
                c_.host.status(text, 3);
                s_.log.line(secondsText(now()) + "..." + text);
                s_.Reconnecting = false;
                // The message that went unanswered goes again, and its reply is awaited like
                // any other so the next one cannot overtake it.
                s_.SentMesg = s_.SavedMesg;
                s_.ReplyState = Reply::Awaiting;
                s_.ResendCount = 1;
                sendSentMesg(openAtStart);
                return;
            }
            break;
        case Reply::Awaiting:
            if (SecondsSince(now(), s_.SentTime) > s_.ReplyTimeout) replyTimeout(openAtStart);
            return;
        case Reply::Rejected:
            // ResendCount counts transmissions: the message goes four times in all.
            if (++s_.ResendCount <= MaxTransmissions) {
                s_.ReplyState = Reply::Awaiting;
                sendSentMesg(openAtStart);
                return;
            }
            logWithTime("Quorvel unit can not process message.");
            c_.host.message("Quorvel unit can not process message.", Buttons::Ok, Icon::None,
                            "Error sending message");
            s_.LinkFlowState = Flow::Failed;
            s_.LinkAbort = true;
            emptyQueue();
            s_.ReplyState = Reply::Ready;
            return;
        case Reply::Fatal:
            logWithTime("Quorvel unit Programming error.");
            c_.host.message("Quorvel unit Programming error.\nUpload aborted!", Buttons::Ok,
                            Icon::None, "Error sending message");
            s_.LinkAbort = true;
            emptyQueue();
            s_.ReplyState = Reply::Ready;
            return;
        case Reply::CannotProcess:
            emptyQueue();
            s_.ReplyState = Reply::Ready;
            return;
        default:
            s_.ReplyState = Reply::Ready;
            return;
        }
    }
    takeNextAndSend(openAtStart);
}

void Link::takeNextAndSend(bool openAtStart) {
    if (s_.LinkFlowState == Flow::Waiting && SecondsSince(now(), s_.WaitUntil) > 0)
        s_.LinkFlowState = Flow::WaitOver;
    if (s_.queue.empty()) return;
    s_.SentMesg = s_.queue.takeOldest();
    s_.ReplyState = Reply::Awaiting;
    s_.ResendCount = 1;
    sendSentMesg(openAtStart);
}

// Waits, yielding, until the port has sent everything. False when stopRequested ended the wait.
bool Link::waitForTransmitter(bool stopOnStop) {
    while (portOpen() && port_->bytesToSend() > 0) {
        if (stopOnStop && c_.wait.stopRequested) return false;
        c_.host.yield();
    }
    return true;
}

void Link::sendSentMesg(bool openAtStart) {
    s_.SentTime = now();
    if (!portOpen()) {
        emptyQueue();
        return;
    }
    c_.wait.stopRequested = false;
    if (!waitForTransmitter(true)) return;
    if (!portOpen()) return;
    const MessageRecord& m = s_.SentMesg;
    const bool ackShutdown = m.isControl(Ctl::AckShutdown);
    if (ackShutdown) s_.ReplyState = Reply::Ready;
    LogOutgoing(m);
    s_.LastCommand = m.code();
    const QByteArray bytes = m.bytes();
    if (openAtStart) {
        port_->write(bytes);
    } else {
        for (char b : bytes)
            port_->write(QByteArray(1, b));
    }
    switch (m.code()) {
    case 0x3A:
    case 0x3B:
        s_.ReplyTimeout = 1.0f;
        break;
    case 0x3C:
        s_.ReplyTimeout = 1.5f;
        break;
    case Cmd::Control:
        if (ackShutdown) {
            s_.ReplyTimeout = 1.5f;
            s_.ShutdownPending = true;
            s_.SentTime = now();
        }
        break;
    default:
        s_.ReplyTimeout = 0.5f;
        break;
    }
    c_.host.yield();
}

void Link::replyTimeout(bool openAtStart) {
    if (!waitForTransmitter(true)) {
        emptyQueue();
        s_.ReplyState = Reply::Ready;
        return;
    }
    ++s_.NoReplyCount;
    s_.Reconnecting = true;
    if (s_.NoReplyCount >= SilentTimeoutsBeforeGivingUp) {
        setIndicator(IndicatorColour::Red);
        s_.NoReplyCount = 0;
        logWithTime("The Quorvel unit is not responding.");
        c_.host.message("The Quorvel unit is not responding.\nCheck to see if the unit is on.\n"
                        "Check the USB connection.",
                        Buttons::Ok, Icon::None, "Unable to communicate with Quorvel!");
        s_.LinkFlowState = Flow::Failed;
        s_.view.mnuSetCommPortEnabled = true;
        emptyQueue();
        CloseCommPort(true);
        s_.Reconnecting = false;
        s_.view.mnuSerComVisible = true;
        s_.PortClosedByUser = true;
        s_.LinkAbort = true;
        s_.ReplyState = Reply::Ready;
        return;
    }
    if (s_.NoReplyCount == 1) s_.SavedMesg = s_.SentMesg;
    s_.Baud = s_.Baud == "19200" ? "115200" : "19200";
    const QString device = port_->device();
    port_->close();
    c_.host.yield();
    port_->open(device, s_.Baud.toInt());
    s_.rx.reset();
    c_.host.yield();
    s_.SentMesg = ControlMessage(Ctl::DoYouHearMe);
    sendSentMesg(openAtStart);
}

} // namespace quorvel
