#pragma once
// What the transfer commands share: the sessions an image or upload is given (an album, or
// session files), the image built from them without asking anyone, and a connection to the unit
// with the transfer steps and a progress bar on top.

#include "cli/CommandLine.h"
#include "cli/ProgressBar.h"
#include "cli/UnitConnection.h"
#include "compiler/CompileSegment.h"
#include "transfer/UnitTransfer.h"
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

// The unit on the command's port, its session table read, with the transfer steps drawing their
// progress on the terminal.
class TransferConnection {
  public:
    TransferConnection(const Invocation& call, const QString& label);

    // Opens the port and reads the session table; false after the failure line.
    bool open(int* exitCode);
    // The failure line of a step that did not complete: why the link gave up (when it did) and
    // what the step said about how far it got.
    int fail(const StepOutcome& outcome);

    UnitConnection unit;
    QTemporaryDir scratch;
    AppFolder folder;
    UnitTransfer transfer;

  private:
    const Invocation& call_;
    std::unique_ptr<ProgressBar> bar_;
};

} // namespace quorvel::cli
