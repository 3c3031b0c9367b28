#pragma once
// The link log: a numbered text file in the application folder ("Quorvel_LOG_<n>.QVL") that
// records, while the user keeps it open, every message exchanged with the unit and the link's
// events. Writers call it unconditionally; nothing is written while it is closed.

#include "platform/AppFolder.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace quorvel {

constexpr int LastReusedLogNumber = 6;

QString linkLogFileName(int number);
// The first number 0..5 without a file, else 6.
int nextLinkLogNumber(const AppFolder& folder);

// Hex text of a message ("A3:33:06:20:00:FC") cut into lines of at most 79 characters, each cut
// placed before the last ":" at or before character 80 so the next line starts with it. When no
// ":" lies at characters 78..80, `amiss` is set and the line is cut before `fallbackCut` (1-based).
QStringList wrapHexTrace(const QString& hex, int fallbackCut, bool* amiss);
QString hexTrace(const QByteArray& bytes);

class LinkLog {
  public:
    bool isOpen() const { return file_ != nullptr; }
    int fileNumber() const { return number_; }
    QString path() const { return file_ ? file_->fileName() : QString(); }

    // Picks the number, clears the way for the next opening and creates the file. Returns false
    // with `error` set when the file could not be created.
    bool open(const AppFolder& folder, QString* error);
    void close();

    void line(const QString& text);
    // Text without a line end (the "#" of a refused incoming byte).
    void text(const QString& text);
    // A line sink for other writers (the consistency report); it writes only while the log is
    // open and stays valid as long as this object lives.
    std::function<void(const QString&)> lineSink();

  private:
    std::unique_ptr<QFile> file_;
    int number_ = -1;
};

} // namespace quorvel
