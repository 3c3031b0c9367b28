// Queuing messages and the small senders every other part of the editor uses.

#include "link/CommandLog.h"
#include "link/Link.h"
#include "link/LinkTime.h"

#include <algorithm>

namespace quorvel {

Link::Link(LinkState& state, const LinkContext& context) : s_(state), c_(context) {}

float Link::now() const {
    return c_.host.timeOfDay();
}

void Link::QueueMessage() {
    c_.wait.stopRequested = false;
    c_.wait.cancelRequested = false;
    if (!portOpen()) return;
    while (s_.queue.full()) {
        // Inside the tick nobody else can drain the queue, so waiting would never end.
        if (c_.wait.shouldGiveUp() || s_.InTick) return;
        c_.host.yield();
        if (!portOpen()) return;
    }
    s_.queue.push(s_.MesgBuffer);
    c_.host.yield();
}

void Link::queue(const MessageRecord& m) {
    s_.MesgBuffer = m;
    QueueMessage();
}

bool Link::CheckPortOpen() {
    if (portOpen()) return true;
    const Answer a =
        c_.host.message("The serial port is not open.\nDo you want to open it?", Buttons::YesNo);
    if (a != Answer::Yes) return false;
    if (OpenCommPort()) s_.view.mnuAccessCommPortCaption = "Close COM Port";
    return portOpen();
}

bool Link::SendModeChange(int mode) {
    if (!CheckPortOpen()) return false;
    queue(ControlMessage(Ctl::ChangeMode, static_cast<uint8_t>(std::clamp(mode, 0, 5))));
    return true;
}

bool Link::ShowVersionAndQuery(bool quiet) {
    const auto& v = s_.editorVersion;
    s_.view.lblAbout[AboutLabel::Editor] =
        "Windows Editor Version ... " + QString::number(v.major) + "." + QString::number(v.minor) +
        "." + QString("%1").arg(v.revision, 2, 10, QChar('0'));
    s_.view.AboutPanelVisible = !quiet;
    if (!CheckPortOpen()) return false;
    queue(ControlMessage(Ctl::RequestVersion));
    s_.SettingsRequested = true;
    queue(AddressMessage(Cmd::ReadMemory, SettingsBlockAddress));
    return true;
}

bool Link::StopSessionNow() {
    if (!CheckPortOpen()) return false;
    if (port_) port_->clearOutput();
    emptyQueue();
    const float start = now();
    while (SecondsSince(now(), start) < 0.2f) {
        if (c_.wait.shouldGiveUp()) return false;
        c_.host.yield();
    }
    queue(ControlMessage(Ctl::StopSession));
    s_.view.fraCalcsVisible = false;
    return true;
}

void Link::StoreSettingsBlock() {
    queue(AddressMessage(Cmd::EraseFlashPage, SettingsBlockAddress));
    QByteArray block(SettingsBlockSize, '\0');
    bool erased = true;
    for (int i = 0; i < SettingsBlockSize; ++i) {
        block[i] = static_cast<char>(s_.SettingsBlock[i]);
        erased = erased && s_.SettingsBlock[i] == 0xFF;
    }
    if (!erased) queue(AddressDataMessage(Cmd::ProgramSessionFlash, SettingsBlockAddress, block));
}

void Link::RequestSessionTable() {
    s_.SessionTableBlocks = 0;
    s_.SessionTableBuffer.fill(0xFF);
    s_.ReadingSessionTable = true;
    queue(AddressMessage(Cmd::ReadMemory, 0xEC00));
}

void Link::LogOutgoing(const MessageRecord& m) {
    const QString text = OutgoingLogText(m);
    if (m.code() == Cmd::Adjust) c_.host.status(text, 3);
    if (!s_.log.LinkLogOn()) return;
    s_.log.line("PC -> Quorvel : " + secondsText(now()) + ": " + text + " BAUD " + s_.Baud);
    writeHexLines(hexTrace(m.bytes()), 60, "Something's amiss with log structure.");
    s_.log.line("");
}

void Link::writeHexLines(const QString& hex, int fallbackCut, const QString& amissText) {
    bool amiss = false;
    for (const QString& line : WrapHexTrace(hex, fallbackCut, &amiss))
        s_.log.line(line);
    if (amiss) c_.host.message(amissText, Buttons::Ok);
}

void Link::logWithTime(const QString& text) {
    s_.log.line(text + " " + secondsText(now()));
}

} // namespace quorvel
