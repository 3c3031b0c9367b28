#pragma once
// What the transfer commands share: the sessions an image or upload is given (an album, or
// session files), the image built from them without asking anyone, and a connection to the unit
// with the transfer steps and a progress bar on top.

#include "cli/CommandLine.h"
#include "cli/ProgressBar.h"
#include "cli/UnitConnection.h"
#include "compiler/CompileSegment.h"
#include "transfer/SessionTableJob.h"
#include "transfer/UploadBuilder.h"

#include <memory>

namespace quorvel::cli {

// The session paths named by the arguments: one ".QVb" album, or ".QVw" files. Nothing, after
// the failure or usage line (*exitCode set), when they name neither or the album is unreadable.
std::optional<QStringList> sessionPathsFrom(const Invocation& call, const QStringList& arguments,
                                            int* exitCode);

// The image for the target; nothing, with the first thing the builder would have told the user
// (a refused file, a limit) in `error`, when it cannot be built as asked.
std::optional<UploadPlan> buildImage(const QStringList& paths, const UploadTarget& target,
                                     const CompileSettings& settings, QString* error);

// The unit on the command's port for the transfer commands: a chain of jobs that opens the port
// and reads the session table first, with a progress bar on the terminal.
class TransferConnection {
  public:
    TransferConnection(const Invocation& call, const QString& label);

    // Runs the chain (after the opening and the table read it was given); false after the
    // failure line, whose exit code is in *exitCode.
    bool run(int* exitCode);
    // The unit's table as read (once the chain has passed that step).
    const SessionTable& table() const { return table_->table(); }
    // The step that saves the stored sessions before they are replaced: an archive job to
    // `archivePath` when one was given and the unit holds sessions, else none.
    Job* archiveStoredSessions(const std::optional<QString>& archivePath);
    // Marks the step that writes into the unit's session area (it tells, when interrupted, what
    // the table holds); returns it.
    Job* writes(Job* job) {
        writing_ = true;
        return job;
    }

    UnitConnection unit;
    JobChain chain;

  private:
    const Invocation& call_;
    ProgressBar bar_;
    SessionTableJob* table_;
    bool writing_ = false;
};

} // namespace quorvel::cli
