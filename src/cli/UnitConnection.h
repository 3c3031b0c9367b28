#pragma once
// A connection to a unit on a serial device for the commands that talk to one. It runs the
// editor's own link and jobs on the command's event loop, in a folder of its own (nothing of a
// running editor is touched), answers the link's questions as a script would (No), and tells in
// one line why a job did not complete.

#include "cli/CommandLine.h"
#include "link/StandaloneLink.h"
#include "link/UnitJobSlot.h"
#include "platform/JobChain.h"
#include "platform/QtSerialPort.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

namespace quorvel::cli {

// The link's door to the user when nobody is there: questions are answered No (a plain message
// is acknowledged), and what would be a message box is kept as the failure's reason.
class QuietHost : public Host {
  public:
    QStringList shown;
    QString lastStatus;

    Answer message(const QString& text, Buttons buttons, Icon, const QString&) override;
    void ask(const QString& text, Buttons buttons, Icon icon, const QString& title,
             AnswerHandler answered) override;
    std::optional<QString> fileDialog(const FileDialogRequest&) override { return std::nullopt; }
    void chooseFile(const FileDialogRequest&, FileHandler chosen) override { chosen({}); }
    void status(const QString& text, double) override { lastStatus = text; }
    float timeOfDay() override;
    QDate today() override;
    std::optional<QString> environment(const QString& name) override;
};

class UnitConnection {
  public:
    // Seconds without a word from the unit before the command gives up on it.
    static constexpr double GiveUpSeconds = 15.0;

    explicit UnitConnection(const QString& device);
    ~UnitConnection();

    // Opens the port and waits for the unit's version and settings.
    Job* openJob(QObject* parent);
    // Runs the job on the event loop until it has ended; true when it is done. A job that hears
    // nothing from the unit for GiveUpSeconds is cancelled.
    bool run(Job& job);
    // Opens the port, then runs the job.
    bool openAndRun(Job& job);
    // Opens the port on its own.
    bool open();
    // Why the last job did not complete, in the words the editor would show, on one line: why
    // the link gave up (when it did) and what the job said of how far it got.
    QString failure() const;
    // Why the link gave up, or the port would not open; empty when it did neither.
    QString linkFailure() const;

    Link& link() { return unit_.link; }
    StandaloneLink& unit() { return unit_; }
    QuietHost& host() { return host_; }
    UnitJobSlot& slot() { return slot_; }
    const AppFolder& folder() const { return folder_; }

  private:
    void watch();

    QString device_;
    QTemporaryDir scratch_;
    AppFolder folder_;
    QuietHost host_;
    QtSerialPort port_;
    StandaloneLink unit_;
    UnitJobSlot slot_;
    QTimer watchdog_;
    QElapsedTimer sinceHeard_;
    bool timedOut_ = false;
    QString jobText_;
};

} // namespace quorvel::cli
