/*
 * Builds the text contents of an upload. The table file is a list of numbers, the image dump is
 * decimal bytes, and the include file walks the image's tracker entries to cut the bytes into
 * session headers and segments. Each piece is printed as db lines, followed by the table as dw
 * lines labelled with session titles. includeFileName derives the include file's name from the
 * album path.
 */
#include "transfer/UploadTexts.h"

#include <QFileInfo>

namespace quorvel {

namespace {

// The upload's text files end their lines with CR LF, as the program has always written them.
const QString LineEnd = QStringLiteral("\r\n");
constexpr int DumpBytesPerLine = 32;
constexpr int IncludeBytesPerLine = 16;
constexpr uint8_t LoopMarkerCode = 0xD0;

// Prints up to 16 decimal bytes per db line, so 20 bytes give lines of 16 and 4. Only the first
// line is checked for the loop marker. An empty entry prints nothing, so entry[0] is never read.
void appendEntryLines(QString& text, const QByteArray& entry) {
    for (qsizetype at = 0; at < entry.size(); at += IncludeBytesPerLine) {
        QString line = "    db     ";
        const qsizetype end = std::min(entry.size(), at + IncludeBytesPerLine);
        for (qsizetype i = at; i < end; ++i) {
            if (i > at) line += ",";
            line += QString::number(uint8_t(entry[i]));
        }
        if (at == 0 && uint8_t(entry[0]) == LoopMarkerCode) line += "     ;Loop Segment";
        text += line + LineEnd;
    }
}

} // namespace

QString tableFileText(const UploadPlan& plan) {
    // For example, entries {27648, 28288} at address 60416 give the lines "2", "60416", "27648",
    // "28288".
    QString text = QString::number(plan.tableEntries.size()) + LineEnd +
                   QString::number(plan.tableAddress) + LineEnd;
    for (int entry : plan.tableEntries)
        text += QString::number(entry) + LineEnd;
    return text;
}

QString imageDumpText(const QByteArray& image) {
    QString text;
    for (qsizetype i = 0; i < image.size(); ++i) {
        // Each byte is padded to three characters, so 5 becomes "  5,". A line ends after every
        // 32nd byte and after the last one; an empty image gives an empty text.
        text += QString("%1,").arg(uint8_t(image[i]), 3);
        if ((i + 1) % DumpBytesPerLine == 0 || i + 1 == image.size()) text += LineEnd;
    }
    return text;
}

QString includeFileText(const UploadPlan& plan, const IncludeFileInfo& info) {
    QString text = "* Album compiled : " + info.compiled.toString("yyyy-MM-dd hh:mm:ss") + LineEnd +
                   "* Album designed for " + QString::number(info.updateRate) + " Hz update rate." +
                   LineEnd + LineEnd + "    org    SesProgArea" + LineEnd;
    const auto& tracker = plan.image.tracker;
    const QByteArray& bytes = plan.image.bytes;
    int session = 0;
    int segment = 0;
    for (size_t e = 0; e < tracker.size(); ++e) {
        // Tracker positions count from 1. Each piece runs to the next entry's position, or to the
        // end of the image for the last entry.
        const qsizetype start = tracker[e].position - 1;
        const qsizetype end = e + 1 < tracker.size() ? tracker[e + 1].position - 1 : bytes.size();
        if (tracker[e].kind == TrackerEntry::Kind::Session) {
            ++session;
            segment = 0;
            const QString title =
                session <= plan.newSessions() ? plan.sessions[size_t(session - 1)].title : "";
            text += LineEnd + "*Session #" + QString::number(session) + " : " + title + LineEnd +
                    "****Header Info.****" + LineEnd;
        } else {
            text += "*  Segment #" + QString::number(++segment) + LineEnd;
        }
        appendEntryLines(text, bytes.mid(start, end - start));
    }

    text += LineEnd + "    org    SeshAddrTable" + LineEnd + LineEnd;
    const int entries = int(plan.tableEntries.size());
    // Every entry but the last starts one of the new sessions; the first entries of an append
    // start sessions already in the unit's table, so they are counted from the end.
    const int firstStarted = plan.newSessions() - (entries - 1);
    for (int j = 0; j < entries; ++j) {
        text += "    dw     " + QString::number(plan.tableEntries[size_t(j)]);
        const int s = firstStarted + j;
        // Only entries that start a new session are labelled; the last entry is the next free
        // address.
        if (j < entries - 1 && s >= 0 && s < plan.newSessions())
            text += "        ;" + plan.sessions[size_t(s)].title;
        text += LineEnd;
    }
    return text + LineEnd;
}

QString includeFileName(const QString& albumPath) {
    const QString title = QFileInfo(albumPath).fileName();
    // The last four characters are dropped, so "show.alb" gives "show.inc". A name of four
    // characters or fewer is kept whole.
    return (title.size() > 4 ? title.chopped(4) : title) + ".inc";
}

} // namespace quorvel
