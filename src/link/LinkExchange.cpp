// Stop-and-wait sending: the queue, the message on the wire, its reply or its time-out, resends,
// probing at the other rate, giving up, and the 10 ms tick that does what is periodic.

#include "link/CommandLog.h"
#include "link/Link.h"
#include "link/LinkGuard.h"
#include "link/LinkTime.h"
#include "link/StatusResponse.h"

#include <QTimer>
#include <algorithm>

namespace quorvel {

namespace {

constexpr float ProbeInterval = 10.0f;
constexpr int ProbeQueueLimit = 63;
constexpr int MaxTransmissions = 4;
// A damaged reply is asked for again at once, a few times; after that the unit is treated as
// silent and the reply time-out takes over.
constexpr int MaxDamagedReplies = 3;
constexpr int SilentTimeoutsBeforeGivingUp = 5;
constexpr float StopDelay = 0.2f;

// Messages the unit may take twice without harm: a read, a write of the same bytes, a question.
// A damaged reply to one of them is answered by sending it again at once. Playing a segment,
// toggling pause or moving the archive stream on would happen twice, so those wait for the
// reply time-out as every message once did.
bool resendIsHarmless(const MessageRecord& m) {
    switch (m.code()) {
    case CommandCode::Adjust:
    case CommandCode::UpdateSoundChip:
    case CommandCode::EraseFlashPage:
    case CommandCode::ProgramSessionFlash:
    case CommandCode::ProgramCodeFlash:
    case CommandCode::AudioStrobe:
    case CommandCode::ReadMemory:
        return true;
    case CommandCode::Control:
        switch (m.subCode()) {
        case ControlSubCode::StopSession:
        case ControlSubCode::RequestOkToSend:
        case ControlSubCode::ChangeMode:
        case ControlSubCode::DoYouHearMe:
        case ControlSubCode::RequestVersion:
            return true;
        default:
            return m.subCode() >= ControlSubCode::RequestHeader1 &&
                   m.subCode() <= ControlSubCode::RequestHeader4;
        }
    default:
        return false;
    }
}

} // namespace

int UnitReply::status() const {
    return code == IncomingCode::Status && !data.isEmpty() ? uint8_t(data[0]) : -1;
}

int UnitReply::address() const {
    return data.size() >= 2 ? uint8_t(data[0]) * 256 + uint8_t(data[1]) : -1;
}

QByteArray UnitReply::blockData() const {
    // A unit may send bytes after the 64 (header blocks carry two); they belong to no block.
    return data.mid(2, std::clamp(int(data.size()) - 2, 0, 64));
}

Ticket Link::send(const MessageRecord& message, const QString& replyLogText) {
    if (!portOpen()) return 0;
    Guard guard(*this);
    const Ticket ticket = nextTicket();
    s_.queue.push({message, ticket, replyLogText});
    return ticket;
}

void Link::sendIfIdle() {
    // An idle link sends at once; a busy one takes the next message when the reply before it
    // is in.
    if (portOpen() && s_.sent.ticket == 0 && s_.replyState == ReplyState::Ready &&
        !s_.linkPaused && !s_.waitingForUnit && s_.replyChecking && !s_.closing)
        takeNextAndSend(true);
}

void Link::damagedReply() {
    // The reply to a message that may safely go twice is asked for again at once instead of
    // after a whole reply time-out.
    if (s_.replyState != ReplyState::Awaiting || !s_.sent.ticket || s_.reconnecting) return;
    if (!resendIsHarmless(s_.sent.message)) return;
    if (++s_.damagedReplies > MaxDamagedReplies) return;
    s_.resendDamaged = true;
}

void Link::discardQueue() {
    Guard guard(*this);
    failQueued(LinkFailure::Discarded);
}

void Link::withdraw(const std::set<Ticket>& tickets) {
    s_.queue.remove(tickets);
    if (s_.stopPending && tickets.count(s_.stopMessage.ticket)) s_.stopPending = false;
}

bool Link::idle() const {
    return s_.queue.empty() && s_.sent.ticket == 0 && s_.replyState == ReplyState::Ready &&
           !s_.stopPending && !s_.waitingForUnit;
}

bool Link::pending(uint8_t code) const {
    return (s_.sent.ticket && s_.sent.message.code() == code) || s_.queue.contains(code);
}

void Link::failQueued(LinkFailure why) {
    for (const Outgoing& m : s_.queue.takeAll()) {
        forget(m.ticket);
        emit failed(m.ticket, m.message, why);
    }
}

void Link::failSent(LinkFailure why) {
    // While contact is re-established the probe is on the wire and the real message waits.
    const Outgoing sent = std::exchange(s_.sent, {});
    const Outgoing saved = std::exchange(s_.saved, {});
    s_.replyState = ReplyState::Ready;
    s_.waitingForUnit = false;
    forget(sent.ticket);
    forget(saved.ticket);
    if (sent.ticket) emit failed(sent.ticket, sent.message, why);
    if (saved.ticket && saved.ticket != sent.ticket) emit failed(saved.ticket, saved.message, why);
}

void Link::failAll(LinkFailure why) {
    failSent(why);
    failQueued(why);
    if (s_.stopPending) {
        s_.stopPending = false;
        emit failed(s_.stopMessage.ticket, s_.stopMessage.message, why);
    }
}

void Link::endSent(const UnitReply& reply) {
    const Outgoing sent = std::exchange(s_.sent, {});
    forget(sent.ticket);
    if (sent.ticket) emit answered(sent.ticket, sent.message, reply);
}

void Link::forget(Ticket ticket) {
    // The settings read is over however it ended.
    if (ticket && ticket == s_.settingsTicket) s_.settingsTicket = 0;
}

Ticket Link::sendModeChange(int mode) {
    return send(
        controlMessage(ControlSubCode::ChangeMode, static_cast<uint8_t>(std::clamp(mode, 0, 5))));
}

Ticket Link::showVersionAndQuery(bool quiet) {
    Guard guard(*this);
    const auto& v = s_.editorVersion;
    s_.view.aboutTexts[AboutLabel::Editor] = "Editor Version ... " + QString::number(v.major) +
                                             "." + QString::number(v.minor) + "." +
                                             QString("%1").arg(v.revision, 2, 10, QChar('0'));
    s_.view.aboutPanelVisible = !quiet;
    if (!portOpen()) return 0;
    send(controlMessage(ControlSubCode::RequestVersion));
    s_.settingsTicket = send(addressMessage(CommandCode::ReadMemory, SettingsBlockAddress));
    return s_.settingsTicket;
}

Ticket Link::stopSessionNow() {
    if (!portOpen()) return 0;
    Guard guard(*this);
    port_->clearOutput();
    failQueued(LinkFailure::Discarded);
    if (s_.stopPending)
        emit failed(s_.stopMessage.ticket, s_.stopMessage.message, LinkFailure::Discarded);
    // The unit gets a moment with a quiet line before it is told to stop.
    s_.stopPending = true;
    s_.stopMessage = {controlMessage(ControlSubCode::StopSession), nextTicket(), {}};
    s_.stopAt = now();
    return s_.stopMessage.ticket;
}

void Link::sendPendingStop() {
    if (!s_.stopPending || secondsSince(now(), s_.stopAt) < StopDelay) return;
    s_.stopPending = false;
    s_.queue.push(s_.stopMessage);
    s_.view.channelReportVisible = false;
}

Ticket Link::storeSettingsBlock(const SettingsBytes& block) {
    Guard guard(*this);
    Ticket last = send(addressMessage(CommandCode::EraseFlashPage, SettingsBlockAddress));
    const QByteArray bytes(reinterpret_cast<const char*>(block.data()), SettingsBlockSize);
    if (bytes.count(char(0xFF)) != SettingsBlockSize)
        last = send(
            *addressDataMessage(CommandCode::ProgramSessionFlash, SettingsBlockAddress, bytes));
    return last;
}

void Link::tick() {
    if (depth_ > 0) {
        tickHeld_ = true;
        return;
    }
    Guard guard(*this);
    if (s_.closeTicks > 0) --s_.closeTicks;
    if (s_.examineTicks > 0 && --s_.examineTicks == 0) examineNow();

    bool openAtStart = false;
    if (!s_.linkPaused) watchPortAndBridges(openAtStart);

    // The status bar keeps its own display times (Host::status).
    if (s_.reconnecting)
        setIndicator(IndicatorColour::Yellow);
    else if (secondsSince(now(), s_.heartbeatTime) > 0.25f)
        setIndicator(portOpen() ? IndicatorColour::Green : IndicatorColour::Red);

    if (s_.shutdownPending) {
        s_.portClosedByUser = true;
        if (secondsSince(now(), s_.sentTime) > s_.replyTimeout) {
            s_.shutdownPending = false;
            closePortNow();
        }
    }
    closeWhenDrained();
    sendPendingStop();
    probeIfQuiet();
    if (!s_.linkPaused) service(openAtStart);
    emit ticked();
}

void Link::bytesArrived() {
    if (depth_ > 0) {
        arrivalHeld_ = true;
        return;
    }
    if (s_.linkPaused) return;
    Guard guard(*this);
    service(portOpen());
}

void Link::watchPortAndBridges(bool& openAtStart) {
    if (portOpen()) {
        if (c_.settings.autoPortDetect && secondsSince(now(), s_.lastBridgeScan) > 1.0f) {
            s_.lastBridgeScan = now();
            findBridgePorts();
        }
        if (startupLog_ && startupLog_->isOpen()) startupLog_->close();
        // Only a bridge that automatic detection opened is closed when it goes; a port the user
        // chose stays open until the user closes it or its device goes away.
        if (c_.settings.autoPortDetect && !s_.shownSerial.isEmpty()) checkBridgePresent();
        openAtStart = portOpen();
    }
    if (s_.portClosedByUser) {
        if (!s_.openRequested) return;
        s_.openRequested = false;
    }
    if (!portOpen()) autoOpen();
}

void Link::probeIfQuiet() {
    if (!portOpen() || !s_.replyChecking || !s_.keepAlive || !s_.portOk || s_.closing) return;
    if (secondsSince(now(), s_.heartbeatTime) <= ProbeInterval) return;
    if (port_->bytesWaiting() > 0 || queued() >= ProbeQueueLimit) return;
    s_.heartbeatTime = now();
    setIndicator(IndicatorColour::Grey);
    s_.queue.push({controlMessage(ControlSubCode::DoYouHearMe), nextTicket(), {}});
}

void Link::service(bool openAtStart) {
    if (!receive()) return;
    superviseReply(openAtStart);
}

// False when contact was lost and the round must end.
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
            tellUser("Transmit Buffer Full", "ERROR!");
            break;
        default:
            break; // line errors only spoil bytes; the checksum catches them
        }
    }
}

// The window shows the port closed before the box says why, and whoever waited on the unit
// hears of it after the user.
void Link::lostContact() {
    const QString text = "Lost contact with " + comName() + " port.";
    const bool wasOpen = shutPort(true);
    c_.host.status(text, 3);
    logWithTime(text);
    tellUser(text);
    endClose(wasOpen, LinkFailure::LostContact);
    emit gaveUp(LinkFailure::LostContact);
}

// The user hears why from the link first; whoever waited on the unit hears of it after.
void Link::giveUp(LinkFailure why, const QString& logText, const QString& box,
                  const QString& title) {
    logWithTime(logText);
    tellUser(box, title);
    failAll(why);
    emit gaveUp(why);
}

void Link::superviseReply(bool openAtStart) {
    if (!s_.replyChecking) {
        // Nothing is awaited: the message sent last counts as done once it has left the port
        // (until then the next could not go out), and the next goes out.
        if (portOpen() && port_->bytesToSend() > 0) return;
        s_.replyState = ReplyState::Ready;
        endSent({});
        takeNextAndSend(openAtStart);
        return;
    }
    if (!portOpen()) {
        failAll(LinkFailure::PortClosed);
        s_.reconnecting = false;
        return;
    }
    if (s_.resendDamaged) {
        s_.resendDamaged = false;
        if (s_.replyState == ReplyState::Awaiting && s_.sent.ticket) {
            sendSentMessage(openAtStart);
            return;
        }
    }
    switch (s_.replyState) {
    case ReplyState::Ready:
        s_.noReplyCount = 0;
        if (s_.reconnecting) {
            const QString text = "Established contact with Quorvel unit @ " + s_.baud + " baud.";
            c_.host.status(text, 3);
            s_.log.line(secondsText(now()) + "..." + text);
            s_.reconnecting = false;
            // The message that went unanswered goes again, and its reply is awaited like any
            // other so the next one cannot overtake it.
            s_.sent = std::exchange(s_.saved, {});
            s_.replyState = ReplyState::Awaiting;
            s_.transmissions = 1;
            s_.damagedReplies = 0;
            sendSentMessage(openAtStart);
            return;
        }
        if (s_.waitingForUnit) {
            // The unit asked for time; the message it put off goes again once that is over.
            if (secondsSince(now(), s_.waitUntil) < 0) return;
            s_.waitingForUnit = false;
            s_.replyState = ReplyState::Awaiting;
            sendSentMessage(openAtStart);
            return;
        }
        if (s_.sent.ticket) endSent(lastReply_);
        break;
    case ReplyState::Awaiting:
        if (secondsSince(now(), s_.sentTime) > s_.replyTimeout) replyTimeout(openAtStart);
        return;
    case ReplyState::Rejected:
        // The message goes four times in all.
        if (++s_.transmissions <= MaxTransmissions) {
            s_.replyState = ReplyState::Awaiting;
            sendSentMessage(openAtStart);
            return;
        }
        giveUp(LinkFailure::Rejected, "Quorvel unit can not process message.",
               "Quorvel unit can not process message.", "Error sending message");
        return;
    case ReplyState::Fatal:
        giveUp(LinkFailure::ProgrammingError, "Quorvel unit Programming error.",
               "Quorvel unit Programming error.\nUpload aborted!", "Error sending message");
        return;
    case ReplyState::CannotProcess:
        failAll(LinkFailure::CannotProcess);
        return;
    }
    takeNextAndSend(openAtStart);
}

void Link::takeNextAndSend(bool openAtStart) {
    if (s_.queue.empty() || s_.sent.ticket != 0 || !portOpen()) return;
    s_.sent = s_.queue.takeOldest();
    s_.replyState = ReplyState::Awaiting;
    s_.transmissions = 1;
    s_.damagedReplies = 0;
    sendSentMessage(openAtStart);
}

void Link::sendSentMessage(bool openAtStart) {
    s_.sentTime = now();
    if (!portOpen()) {
        failAll(LinkFailure::PortClosed);
        return;
    }
    // The message goes on a quiet line: whatever the port still holds is sent first. The reply
    // time-out starts counting anyway, so a port that never drains ends in a time-out.
    if (port_->bytesToSend() > 0) return;
    const MessageRecord& m = s_.sent.message;
    const bool ackShutdown = m.isControl(ControlSubCode::AckShutdown);
    if (ackShutdown) s_.replyState = ReplyState::Ready;
    logOutgoing(m);
    s_.lastCommand = m.code();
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
            // No reply comes; the acknowledge is done once it is written.
            endSent({});
        }
        break;
    default:
        s_.replyTimeout = 0.5f;
        break;
    }
}

void Link::replyTimeout(bool openAtStart) {
    if (port_->bytesToSend() > 0) return; // the next tick looks again
    ++s_.noReplyCount;
    s_.reconnecting = true;
    if (s_.noReplyCount >= SilentTimeoutsBeforeGivingUp) {
        setIndicator(IndicatorColour::Red);
        s_.noReplyCount = 0;
        logWithTime("The Quorvel unit is not responding.");
        s_.view.setPortEnabled = true;
        s_.reconnecting = false;
        s_.view.serialCommandsVisible = true;
        s_.portClosedByUser = true;
        const bool wasOpen = shutPort(true);
        tellUser("The Quorvel unit is not responding.\nCheck to see if the unit is on.\n"
                 "Check the USB connection.",
                 "Unable to communicate with Quorvel!");
        endClose(wasOpen, LinkFailure::NotResponding);
        emit gaveUp(LinkFailure::NotResponding);
        return;
    }
    if (s_.noReplyCount == 1) s_.saved = s_.sent;
    s_.baud = s_.baud == "19200" ? "115200" : "19200";
    const QString device = port_->device();
    port_->close();
    port_->open(device, s_.baud.toInt());
    s_.rx.reset();
    s_.sent = {controlMessage(ControlSubCode::DoYouHearMe), nextTicket(), {}};
    sendSentMessage(openAtStart);
}

} // namespace quorvel
