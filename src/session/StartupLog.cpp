/*
 * Keeps the start-up log: start replaces any old file, write and writeLine add lines while the log
 * is enabled, and close or closeQuietly end it. Every line goes through append, which writes only
 * to an open file.
 */
#include "session/StartupLog.h"

namespace quorvel {

QString secondsText(float seconds) {
    // Two decimals, e.g. 3600.5 gives "3600.50".
    return QString::number(static_cast<double>(seconds), 'f', 2);
}

StartupLog::StartupLog(Host& host, const AppFolder& folder)
    : host_(host), file_(folder.file(StartupLogFileName)) {}

bool StartupLog::start(QString* error) {
    // Closing first lets start run again on a log that is still open.
    if (file_.isOpen()) file_.close();
    if (file_.exists() && !file_.remove()) {
        if (error) *error = file_.errorString();
        return false;
    }
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error) *error = file_.errorString();
        return false;
    }
    append("Startup Log created " + host_.today().toString(Qt::ISODate) + " " +
           secondsText(host_.timeOfDay()));
    return true;
}

void StartupLog::write(const QString& text) {
    writeLine(secondsText(host_.timeOfDay()) + "    " + text);
}

void StartupLog::writeLine(const QString& text) {
    // The opening and closing lines go straight to append, so they are written even when the log
    // is disabled.
    if (enabled_) append(text);
}

// Flushed line by line so that the log tells how far start-up got even if the program dies.
void StartupLog::append(const QString& text) {
    if (!file_.isOpen()) return;
    file_.write((text + '\n').toUtf8());
    file_.flush();
}

void StartupLog::close() {
    append("Startup Log closed. " + secondsText(host_.timeOfDay()));
    closeQuietly();
}

void StartupLog::closeQuietly() {
    if (file_.isOpen()) file_.close();
}

} // namespace quorvel
