// The link log: "Open Log File" / "Close Log File" with the opening and closing lines, and the
// entries of outgoing messages.

#include "link/CommandLog.h"
#include "link/Link.h"
#include "link/LinkGuard.h"

#include <QLocale>

namespace quorvel {

namespace {

// A positive number as the log has always printed it: with a leading blank.
QString printed(double v) {
    // Precision 7 in 'g' form: 3 prints as " 3", so the opening line reads "Quorvel log file # 3".
    return " " + QString::number(v, 'g', 7);
}

} // namespace

void Link::toggleLinkLog() {
    Guard guard(*this);
    LinkLog& log = s_.log;
    // Built once so the opening and the closing lines carry the same short locale date and seconds
    // text.
    const QString dateLine = QLocale::system().toString(c_.host.today(), QLocale::ShortFormat) +
                             "=" + " " + secondsText(now());

    if (log.isOpen()) {
        s_.view.openLogCaption = "Open Log File";
        // The end lines go in before close, since line() writes nothing once the file is gone.
        log.line("End Quorvel log file");
        log.line(dateLine);
        log.close();
        return;
    }

    QString error;
    if (!log.open(c_.folder, &error)) {
        // The number shown after the error text is always the OpenError constant, whatever made
        // the open fail.
        announceView();
        c_.host.message("'mnuOpenLog' Error : " + error + " : " +
                            QString::number(int(QFileDevice::OpenError)),
                        Buttons::Ok, Icon::Warning);
        return;
    }
    s_.view.openLogCaption = "Close Log File";
    log.line("Quorvel log file #" + printed(log.fileNumber()));
    log.line(dateLine);
    const QChar sep = c_.session.format.decimalSeparator;
    // For any other separator the log records how the system locale reads both spellings;
    // QLocale::toFloat gives 0 for one it cannot parse.
    if (sep == '.' || sep == ',') {
        log.line(QString("Using <") + sep + "> as decimal separator");
    } else {
        const QLocale locale = QLocale::system();
        log.line("Ambiguous test results...");
        log.line("3.54 ... CSng " + QString::number(locale.toFloat("3.54")));
        log.line("3,54 ... CSng " + QString::number(locale.toFloat("3,54")));
    }
    const auto& about = s_.view.aboutTexts;
    // shutPort clears the About texts learnt from the unit, so a closed port logs only the editor
    // version.
    if (portOpen()) {
        log.line("Port " + QString::number(c_.settings.portNumber) + " is open @ " + s_.baud +
                 " baud");
        log.line(about[AboutLabel::Editor]);
        log.line(about[AboutLabel::Os]);
        log.line(about[AboutLabel::Core]);
        if (c_.session.fineFrequency) log.line(about[AboutLabel::Serial]);
        log.line("");
    } else {
        log.line("Port is closed");
        log.line(about[AboutLabel::Editor]);
    }
}

void Link::logOutgoing(const MessageRecord& m) {
    const QString text = outgoingLogText(m);
    // Adjust messages also reach the status bar for 3 seconds, even with the log closed.
    if (m.code() == CommandCode::Adjust) c_.host.status(text, 3);
    if (!s_.log.isOpen()) return;
    s_.log.line("PC -> Quorvel : " + secondsText(now()) + ": " + text + " BAUD " + s_.baud);
    // With no colon near a line's end, that line is cut before character 60.
    writeHexLines(hexTrace(m.bytes()), 60, "Something's amiss with log structure.");
    s_.log.line("");
}

void Link::writeHexLines(const QString& hex, int fallbackCut, const QString& amissText) {
    // The flag gathers every line's result, so at most one box follows, after all lines are
    // written.
    bool amiss = false;
    for (const QString& line : wrapHexTrace(hex, fallbackCut, &amiss))
        s_.log.line(line);
    if (amiss) tellUser(amissText);
}

void Link::logWithTime(const QString& text) {
    // The time follows the text here, unlike message entries, where it comes first.
    s_.log.line(text + " " + secondsText(now()));
}

} // namespace quorvel
