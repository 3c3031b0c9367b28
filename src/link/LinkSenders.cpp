// Queuing messages and the small senders every other part of the editor uses.

#include "link/CommandLog.h"
#include "link/Link.h"
#include "link/LinkTime.h"

#include <algorithm>

namespace quorvel {

// Keeps references to the state and context, so both must outlive the link, and every sender and
// tick works on that shared state.
Link::Link(LinkState& state, const LinkContext& context) : s_(state), c_(context) {}

float Link::now() const {
    return c_.host.timeOfDay();
}

// Sends whatever is in messageBuffer. The wait flags are cleared first, so an earlier stop or
// cancel cannot end this wait. If the port closes or shouldGiveUp() ends the wait while the queue
// is full, the function returns and the message is not queued.
void Link::queueMessage() {
    c_.wait.stopRequested = false;
    c_.wait.cancelRequested = false;
    if (!portOpen()) return;
    while (s_.queue.full()) {
        // Inside the tick nobody else can drain the queue, so waiting would never end: the
        // message is held back and joins the queue as soon as a place is free.
        if (s_.inTick) {
            s_.queue.holdBack(s_.messageBuffer);
            return;
        }
        if (c_.wait.shouldGiveUp()) return;
        c_.host.yield();
        if (!portOpen()) return;
    }
    s_.queue.push(s_.messageBuffer);
    // Yields after queueing so the timer can take the message and put it on the wire.
    c_.host.yield();
}

void Link::queue(const MessageRecord& m) {
    s_.messageBuffer = m;
    queueMessage();
}

// Asks the user to open a closed port. The caption changes only when openPort() succeeds. The
// result is the port's real state afterwards, so a failed open still returns false.
bool Link::checkPortOpen() {
    if (portOpen()) return true;
    const Answer a =
        tellUser("The serial port is not open.\nDo you want to open it?", Buttons::YesNo);
    if (a != Answer::Yes) return false;
    if (openPort()) s_.view.openPortCaption = "Close COM Port";
    return portOpen();
}

bool Link::sendModeChange(int mode) {
    if (!checkPortOpen()) return false;
    // Modes outside the range of UnitMode are clamped rather than refused. For example, 9 goes out
    // as 5 and -2 goes out as 0.
    queue(controlMessage(ControlSubCode::ChangeMode, static_cast<uint8_t>(std::clamp(mode, 0, 5))));
    return true;
}

bool Link::showVersionAndQuery(bool quiet) {
    const auto& v = s_.editorVersion;
    // The revision is padded to two digits, so version 0.1.5 shows as "0.1.05".
    s_.view.aboutTexts[AboutLabel::Editor] = "Editor Version ... " + QString::number(v.major) +
                                             "." + QString::number(v.minor) + "." +
                                             QString("%1").arg(v.revision, 2, 10, QChar('0'));
    s_.view.aboutPanelVisible = !quiet;
    if (!checkPortOpen()) return false;
    queue(controlMessage(ControlSubCode::RequestVersion));
    // The settings-block read goes out straight after the version request, and these flags mark
    // its reply as expected and not yet spoiled.
    s_.settingsRequested = true;
    s_.settingsReplyUnusable = false;
    queue(addressMessage(CommandCode::ReadMemory, SettingsBlockAddress));
    return true;
}

bool Link::stopSessionNow() {
    if (!checkPortOpen()) return false;
    if (port_) port_->clearOutput();
    emptyQueue();
    const float start = now();
    // The output and queue have just been cleared, and a 0.2 s gap follows before STOP SESSION. If
    // the wait gives up, false is returned and no stop message is queued.
    while (secondsSince(now(), start) < 0.2f) {
        if (c_.wait.shouldGiveUp()) return false;
        c_.host.yield();
    }
    queue(controlMessage(ControlSubCode::StopSession));
    s_.view.channelReportVisible = false;
    return true;
}

bool Link::storeSettingsBlock() {
    if (!checkPortOpen()) return false;
    queue(addressMessage(CommandCode::EraseFlashPage, SettingsBlockAddress));
    QByteArray block(SettingsBlockSize, '\0');
    bool erased = true;
    for (int i = 0; i < SettingsBlockSize; ++i) {
        block[i] = static_cast<char>(s_.settingsBlock[i]);
        erased = erased && s_.settingsBlock[i] == 0xFF;
    }
    // When every byte is 0xFF, only the erase message goes out.
    if (!erased)
        queue(*addressDataMessage(CommandCode::ProgramSessionFlash, SettingsBlockAddress, block));
    return true;
}

void Link::requestSessionTable() {
    // Resets the session-table count and fills the buffer with 0xFF before the first read is
    // queued.
    s_.sessionTableBlocks = 0;
    s_.sessionTableBuffer.fill(0xFF);
    s_.readingSessionTable = true;
    queue(addressMessage(CommandCode::ReadMemory, 0xEC00));
}

void Link::logOutgoing(const MessageRecord& m) {
    const QString text = outgoingLogText(m);
    // Adjust messages also go to the status bar, even when no log is open.
    if (m.code() == CommandCode::Adjust) c_.host.status(text, 3);
    if (!s_.log.isOpen()) return;
    s_.log.line("PC -> Quorvel : " + secondsText(now()) + ": " + text + " BAUD " + s_.baud);
    writeHexLines(hexTrace(m.bytes()), 60, "Something's amiss with log structure.");
    s_.log.line("");
}

void Link::writeHexLines(const QString& hex, int fallbackCut, const QString& amissText) {
    bool amiss = false;
    for (const QString& line : wrapHexTrace(hex, fallbackCut, &amiss))
        s_.log.line(line);
    // The user is told once, after all lines are written, however many lines were wrapped badly.
    if (amiss) tellUser(amissText, Buttons::Ok);
}

void Link::logWithTime(const QString& text) {
    s_.log.line(text + " " + secondsText(now()));
}

} // namespace quorvel
