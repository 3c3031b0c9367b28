/*
 * Names, numbers and writes the link log file, and turns message bytes into colon-separated hex
 * lines for it. open picks the first log number below LastReusedLogNumber that has no file,
 * deletes that file and the one after it, and keeps the new file until close or the next open.
 * line and text write only while a file is held, flushing after each write.
 */
#include "link/LinkLog.h"

namespace quorvel {

QString linkLogFileName(int number) {
    return "Quorvel_LOG_" + QString::number(number) + ".QVL";
}

int nextLinkLogNumber(const AppFolder& folder) {
    // With files 0 and 1 present and 2 absent this returns 2; with 0 to 5 all present it returns 6
    // every time.
    for (int n = 0; n < LastReusedLogNumber; ++n)
        if (!QFile::exists(folder.file(linkLogFileName(n)))) return n;
    return LastReusedLogNumber;
}

QString hexTrace(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(':').toUpper());
}

QStringList wrapHexTrace(const QString& hex, int fallbackCut, bool* amiss) {
    constexpr int maxLine = 79;
    QStringList lines;
    QString rest = hex;
    // Hex text has a colon at every third index (2, 5, … 77), so a long trace is cut at 77 and the
    // next line starts with ":".
    while (rest.size() > maxLine) {
        // Character 80 is index 79; the cut must fall on characters 78..80.
        int cut = rest.lastIndexOf(':', maxLine);
        if (cut < maxLine - 2) {
            if (amiss) *amiss = true;
            cut = fallbackCut - 1;
        }
        // A fallback cut of 0 or less would take nothing from the text, so the cut falls back to
        // 79.
        if (cut <= 0) cut = maxLine; // never loop without progress
        lines << rest.left(cut);
        rest = rest.mid(cut);
    }
    lines << rest;
    return lines;
}

bool LinkLog::open(const AppFolder& folder, QString* error) {
    close();
    const int n = nextLinkLogNumber(folder);
    QFile::remove(folder.file(linkLogFileName(n)));
    // Removing n+1 leaves a gap, so the next opening stops its scan there and does not overwrite
    // the file just made.
    QFile::remove(folder.file(linkLogFileName(n + 1)));
    auto file = std::make_unique<QFile>(folder.file(linkLogFileName(n)));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (error) *error = file->errorString();
        return false;
    }
    file_ = std::move(file);
    number_ = n;
    return true;
}

void LinkLog::close() {
    if (file_) file_->close();
    file_.reset();
}

void LinkLog::line(const QString& t) {
    text(t + "\n");
}

void LinkLog::text(const QString& t) {
    if (!file_) return;
    file_->write(t.toUtf8());
    file_->flush();
}

std::function<void(const QString&)> LinkLog::lineSink() {
    return [this](const QString& t) { line(t); };
}

} // namespace quorvel
