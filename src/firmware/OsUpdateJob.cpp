/*
 * Runs an operating-code update as a chain of steps on the unit's job slot. begin stops the
 * session and waits for its answer; sendLines then sends a change to DL1 mode followed by one
 * message per file line; and, when expected bytes were given, verify switches to DL2 mode and
 * reads them back. Progress comes from the byte offset where the last acknowledged line ends, and
 * only ever rises. Each path ends through conclude or concludeUnconfirmed, which tell the user and
 * call finish; ending turns the keep-alive probe back on.
 */
#include "firmware/OsUpdateJob.h"

#include "link/MemoryReadJob.h"
#include "link/MessageRunJob.h"

#include <algorithm>

namespace quorvel {

namespace {

// Seconds the closing status line stays up.
constexpr double DoneStatusSeconds = 5;
const QString ReadingBackCaption = QStringLiteral("Reading the Quorvel OS back");
const QString UpdateTitle = QStringLiteral("Update Quorvel OS");

QString numbersText(const QByteArray& frame) {
    QString text;
    for (char b : frame)
        text += QString::number(static_cast<uint8_t>(b)) + " ";
    return text;
}

} // namespace

OsUpdateJob::OsUpdateJob(Link& link, Host& host, CodeUpdateFile file, QString path, QObject* parent)
    : UnitJob(link, host, parent), file_(std::move(file)), path_(std::move(path)) {}

void OsUpdateJob::begin() {
    linesAcknowledged_ = 0;
    percent_ = -1;
    verified_ = false;
    // The bar starts at 0 before a repaint could show the last update's value.
    showProgress();
    // With no ticket for the stop request the update fails at once; otherwise the answer to that
    // request, seen in answered, starts the sending.
    stopTicket_ = link_.stopSessionNow();
    if (!stopTicket_) {
        finish(Result::Failed);
        return;
    }
    track(stopTicket_);
}

void OsUpdateJob::answered(Ticket ticket, const MessageRecord&, const UnitReply&) {
    // Only the stop request's answer matters here; a Cancel that came while it was pending ends
    // the job before any line is sent.
    if (ticket != stopTicket_) return;
    if (cancelling()) {
        conclude(Result::Cancelled);
        return;
    }
    sendLines();
}

void OsUpdateJob::sendLines() {
    // Keep-alive stays off until ending turns it back on.
    link_.setKeepAlive(false);
    link_.log().line("User installing OS..." + path_);
    // Message 0 is the change to DL1 mode; message k (k ≥ 1) is file line k-1, copied in after the
    // message's first byte.
    std::vector<MessageRecord> messages{
        controlMessage(ControlSubCode::ChangeMode, uint8_t(UnitMode::Dl1))};
    for (const CodeUpdateFile::Line& line : file_.lines) {
        MessageRecord m;
        std::copy(line.frame.begin(), line.frame.end(), m.data.begin() + 1);
        messages.push_back(m);
    }
    auto* run = new MessageRunJob(link_, host_, std::move(messages), this);
    connect(run, &MessageRunJob::sending, this, [this](int index) {
        // index counts from the mode change, so index 1 logs the file's first line and index 0
        // logs nothing.
        if (index > 0) logLine(file_.lines[size_t(index - 1)]);
    });
    connect(run, &MessageRunJob::carried, this, [this](int carried) {
        // carried includes the mode-change message: with 4 messages carried, 3 lines are
        // acknowledged; the max keeps 0 while only the mode change has gone.
        linesAcknowledged_ = std::max(0, carried - 1);
        showProgress();
    });
    runStep(run, [this](Result r) {
        if (r == Result::Done) {
            // Every line is answered, whatever the file holds besides them (blank lines at its
            // end).
            percent_ = 99;
            emit progressed({}, 100);
            // An absent or empty expected range skips the read-back, and the update ends as Done
            // without being verified.
            if (expected_ && !expected_->empty()) {
                verify();
                return;
            }
        }
        conclude(r);
    });
}

void OsUpdateJob::verify() {
    // The read-back needs DL2 mode; if that switch fails, the lines are in but unchecked, so the
    // end is reported as unconfirmed.
    auto* mode = new MessageRunJob(
        link_, host_, {controlMessage(ControlSubCode::ChangeMode, uint8_t(UnitMode::Dl2))}, this);
    runStep(mode, [this](Result r) {
        if (r != Result::Done) {
            concludeUnconfirmed(r, {});
            return;
        }
        progress(ReadingBackCaption, 0);
        auto* check = new VerifyMemoryJob(link_, host_, *expected_, ReadingBackCaption, this);
        runStep(check, [this, check](Result r) {
            if (r == Result::Done) {
                verified_ = true;
                progress(ReadingBackCaption, 100);
                conclude(r);
            } else if (!check->difference().isEmpty()) {
                concludeUnconfirmed(r, check->difference() +
                                           "\nThe Quorvel OS update did not succeed: update it "
                                           "again before using the unit.");
            } else {
                concludeUnconfirmed(r, {});
            }
        });
    });
}

void OsUpdateJob::concludeUnconfirmed(Result result, const QString& text) {
    QString shown = text;
    // With no text given, the wording depends only on whether the read-back was cancelled or
    // failed in some other way.
    if (shown.isEmpty())
        shown = result == Result::Cancelled
                    ? QStringLiteral("The Quorvel OS was sent, but reading it back was cancelled: "
                                     "the update is not confirmed.")
                    : QStringLiteral("The Quorvel OS was sent, but it could not be read back: "
                                     "the update is not confirmed.");
    host_.message(shown, Buttons::Ok, Icon::Warning, UpdateTitle);
    finish(result, shown);
}

void OsUpdateJob::ending() {
    link_.setKeepAlive(true);
    UnitJob::ending();
}

void OsUpdateJob::logLine(const CodeUpdateFile::Line& line) {
    LinkLog& log = link_.log();
    if (line.text.startsWith("163,52"))
        log.line("QV2 data line (erase page) ..." + QString::fromLatin1(line.text));
    if (static_cast<uint8_t>(line.frame[1]) != CommandCode::EraseFlashPage) return;
    // The line's numbers and the message built from them, side by side, as the log has always
    // shown them for erase lines.
    log.line("Integrity check of 'temp_arry()'");
    log.line(numbersText(line.frame));
    log.line("Integrity check of 'MesgBuffer.MessageData()'");
    log.line(numbersText(line.frame));
    log.line("");
}

void OsUpdateJob::showProgress() {
    // Example: lines ending at offsets 100, 250 and 400 in a 400-byte file; two acknowledged lines
    // give 250*100/400 = 62 percent. A percent not above the last one emitted is dropped.
    const qint64 bytesDone =
        linesAcknowledged_ > 0 ? file_.lines[size_t(linesAcknowledged_ - 1)].endOffset : 0;
    const int percent =
        file_.size > 0 ? static_cast<int>(std::clamp<qint64>(bytesDone * 100 / file_.size, 0, 100))
                       : 0;
    if (percent <= percent_) return;
    percent_ = percent;
    emit progressed({}, percent);
}

// The link's text is not shown again; the job ends as Failed, with the count of acknowledged lines
// in the status.
void OsUpdateJob::stoppedByLink(const QString&) {
    conclude(Result::Failed);
}

void OsUpdateJob::conclude(Result result) {
    // The count is the lines acknowledged through the carried signal, out of all the lines in the
    // file.
    const QString lines =
        QString::number(linesAcknowledged_) + " of " + QString::number(lineCount()) + " lines";
    switch (result) {
    case Result::Done:
        host_.status(verified_ ? "The Quorvel OS has been updated and verified."
                               : "The Quorvel OS has been updated.",
                     DoneStatusSeconds);
        break;
    case Result::Cancelled:
        host_.message("The update was cancelled after " + lines +
                          ".\nThe unit's operating code is incomplete: update it again "
                          "before using the unit.",
                      Buttons::Ok, Icon::Warning, UpdateTitle);
        break;
    case Result::Failed:
        // The link has already told the user why.
        host_.status("The Quorvel OS update stopped after " + lines + ".", DoneStatusSeconds);
        break;
    }
    finish(result);
}

} // namespace quorvel
