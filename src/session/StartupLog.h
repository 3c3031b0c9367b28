#pragma once
// The start-up log "StartUpLog.QVL": a fresh file at every start that records what start-up and
// the first port search found, one time-stamped line at a time, until the link closes it.

#include "platform/AppFolder.h"
#include "platform/Host.h"

#include <QFile>
#include <QString>

namespace quorvel {

inline const QString StartupLogFileName = "StartUpLog.QVL";

// Seconds since midnight as the log lines show them, e.g. "45296.73".
QString secondsText(float seconds);

class StartupLog {
  public:
    StartupLog(Host& host, const AppFolder& folder);

    // Deletes any old log, creates it and writes "Startup Log created " with the date and the
    // time. False, with the log left closed, when the file cannot be created.
    bool start(QString* error = nullptr);

    // "<seconds since midnight>    <text>", while the log is open and enabled.
    void write(const QString& text);
    // A line exactly as given, while open and enabled (the port search separates its passes
    // with empty lines).
    void writeLine(const QString& text);

    // Writes "Startup Log closed. " with the time and closes the file.
    void close();
    // Closes without a closing line (the port opening writes its own last line).
    void closeQuietly();

    bool isOpen() const { return file_.isOpen(); }
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    QString path() const { return file_.fileName(); }

  private:
    void append(const QString& text);

    Host& host_;
    QFile file_;
    bool enabled_ = true;
};

} // namespace quorvel
