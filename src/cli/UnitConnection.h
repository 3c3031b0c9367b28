#pragma once
// A connection to a unit on a serial device for the commands that talk to one. It runs the
// editor's own link and jobs on the command's event loop, in a folder of its own (nothing of a
// running editor is touched), answers the link's questions as a script would (No), and tells in
// one line why a job did not complete.
//
// Ctrl-C or SIGTERM while it lives cancels the job that runs: the job stops at its next safe
// point, a unit left in its programming mode is put back into its session mode, and the command
// ends with one line saying how far it got (exit code 130, or 143). A second signal gives up on
// the unit at once: the port is closed without waiting for any answer.

#include "cli/CommandLine.h"
#include "link/StandaloneLink.h"
#include "link/UnitJobSlot.h"
#include "platform/InterruptWatch.h"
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
    // nothing from the unit for GiveUpSeconds is cancelled. After a signal nothing more runs.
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
    // The signal that interrupted the command, 0 when none came.
    int interruptedBy() const { return interrupts_.firstSignal(); }
    // Ends the command after a job that did not complete, with its one line on stderr: failure()
    // followed by `more`, or after a signal "Interrupted: ", what the job said of how far it got,
    // `more` and `whenInterrupted`. Returns the exit code: ExitFailed, or 128 + the signal.
    int fail(const Invocation& call, const QString& more = {},
             const QString& whenInterrupted = {}) const;

    Link& link() { return unit_.link; }
    StandaloneLink& unit() { return unit_; }
    QuietHost& host() { return host_; }
    UnitJobSlot& slot() { return slot_; }
    const AppFolder& folder() const { return folder_; }

  private:
    void watch();
    bool runOnLoop(Job& job);
    void interrupted(int count);
    // After an interrupted job: the unit goes back to playing sessions if the command had put it
    // into its programming mode (DL2), unless the user gave up on the unit.
    void leaveProgrammingMode();

    // First, so that a signal is caught before anything needs cleaning up, and last to go.
    InterruptWatch interrupts_;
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
    bool inProgrammingMode_ = false;
    bool abandoned_ = false;
    QString jobText_;
};

} // namespace quorvel::cli
