#include "firmware/OsUpdate.h"

#include "link/Link.h"
#include "link/StatusResponse.h"

#include <algorithm>

namespace quorvel {

namespace {

// Lines waiting in the link's queue at most: enough that the next line is always there when the
// unit answers, few enough that the queue never runs ahead of what the user sees.
constexpr int LinesAhead = 3;

QString numbersText(const QByteArray& frame) {
    QString text;
    for (char b : frame)
        text += QString::number(static_cast<uint8_t>(b)) + " ";
    return text;
}

} // namespace

OsUpdateSender::OsUpdateSender(Link& link, Host& host, WaitFlags& wait)
    : link_(link), host_(host), wait_(wait) {}

void OsUpdateSender::cancel() {
    if (!running_) return;
    cancelled_ = true;
    link_.state().linkAbort = true;
    link_.state().queue.clear();
}

bool OsUpdateSender::stopped(OsUpdateOutcome& why) const {
    const LinkState& s = link_.state();
    if (cancelled_ || wait_.shouldGiveUp()) {
        why = OsUpdateOutcome::Cancelled;
        return true;
    }
    if (!link_.portOpen() || s.linkAbort || s.unitAbort) {
        why = OsUpdateOutcome::Stopped;
        return true;
    }
    return false;
}

// Lines of this update the unit has answered. Messages queued before the update go first, so
// until they are answered this counts low, never high.
int OsUpdateSender::acknowledged() const {
    const LinkState& s = link_.state();
    const int outstanding = s.queue.count() + (s.replyState == Reply::Ready ? 0 : 1);
    return std::max(0, queued_ - outstanding);
}

void OsUpdateSender::reportProgress(const CodeUpdateFile& file) {
    // Once the update stopped the link may have emptied its queue, and what left the queue then
    // was never answered.
    OsUpdateOutcome ignored;
    if (stopped(ignored)) return;
    acknowledged_ = std::max(acknowledged_, acknowledged());
    const qint64 bytesDone = acknowledged_ > 0 ? file.lines[acknowledged_ - 1].endOffset : 0;
    const int percent =
        file.size > 0 ? static_cast<int>(std::clamp<qint64>(bytesDone * 100 / file.size, 0, 100))
                      : 0;
    showProgress(percent);
}

void OsUpdateSender::showProgress(int percent) {
    if (percent <= percent_) return;
    percent_ = percent;
    if (onProgress) onProgress(percent);
}

void OsUpdateSender::logLine(const CodeUpdateFile::Line& line) {
    LinkLog& log = link_.state().log;
    if (line.text.startsWith("163,52"))
        log.line("QV2 data line (erase page) ..." + QString::fromLatin1(line.text));
    if (static_cast<uint8_t>(line.frame[1]) != CommandCode::EraseFlashPage) return;
    // The line's numbers and the message built from them, side by side, as the log has always
    // shown them for erase lines.
    log.line("Integrity check of 'temp_arry()'");
    log.line(numbersText(line.frame));
    log.line("Integrity check of 'MesgBuffer.MessageData()'");
    log.line(numbersText(link_.state().messageBuffer.bytes()));
    log.line("");
}

OsUpdateResult OsUpdateSender::send(const CodeUpdateFile& file, const QString& path) {
    LinkState& s = link_.state();
    running_ = true;
    cancelled_ = false;
    queued_ = 0;
    acknowledged_ = 0;
    percent_ = -1;
    s.linkAbort = false;
    s.unitAbort = false;
    // No keep-alive probe goes between the lines while the unit takes its code.
    s.portOk = false;
    s.log.line("User installing OS..." + path);
    reportProgress(file);

    OsUpdateOutcome outcome = OsUpdateOutcome::Finished;
    auto waitWhile = [&](auto busy) {
        while (busy()) {
            if (stopped(outcome)) return false;
            host_.yield();
            reportProgress(file);
        }
        return !stopped(outcome);
    };

    bool sent = true;
    for (const CodeUpdateFile::Line& line : file.lines) {
        if (!waitWhile([&] { return s.queue.count() >= LinesAhead; })) {
            sent = false;
            break;
        }
        s.messageBuffer = MessageRecord{};
        std::copy(line.frame.begin(), line.frame.end(), s.messageBuffer.data.begin() + 1);
        logLine(line);
        link_.queueMessage();
        ++queued_;
        reportProgress(file);
    }
    if (sent) waitWhile([&] { return !s.queue.empty() || s.replyState != Reply::Ready; });
    if (outcome == OsUpdateOutcome::Finished) {
        // Every line is answered, whatever the file holds besides them (blank lines at its end).
        acknowledged_ = queued_;
        showProgress(100);
    } else {
        // Whatever is still queued belongs to this update and must not reach the unit now.
        s.queue.clear();
    }

    const OsUpdateResult result{outcome, acknowledged_};
    s.linkAbort = false;
    s.unitAbort = false;
    s.portOk = link_.portOpen(); // a port closed meanwhile stays as the link left it
    running_ = false;
    return result;
}

} // namespace quorvel
