#pragma once
// The sessions an image or upload command is given (an album, or session files) and the image
// built from them without asking anyone: a file the upload cannot use stops it with the reason.

#include "cli/UnitConnection.h"
#include "compiler/CompileSegment.h"
#include "transfer/UploadBuilder.h"

namespace quorvel::cli {

// The session paths named by the arguments: one ".QVb" album, or ".QVw" files. Nothing, with the
// reason, when the arguments name neither or the album cannot be read.
std::optional<QStringList> sessionPathsFrom(const QStringList& positional, QString* error,
                                            bool* usageError);

// The image for the target; nothing, with the first thing the builder would have told the user
// (a refused file, a limit), when it cannot be built as asked.
std::optional<UploadPlan> buildImage(const QStringList& paths, const UploadTarget& target,
                                     const CompileSettings& settings, QString* error);

} // namespace quorvel::cli
