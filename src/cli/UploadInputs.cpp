/*
 * Turns the command's arguments into a list of session files, builds an upload image from them
 * with a host that answers no one, and wraps a unit connection in a job chain that opens the port
 * and reads the session table before any step the command adds. sessionPathsFrom and buildImage
 * run before the unit is reached, so a bad argument or file ends the command with the unit
 * untouched. TransferConnection::run then runs the chain, closes the progress bar and turns a
 * failure into the command's one line and exit code.
 */
#include "cli/UploadInputs.h"

#include "platform/LocalFile.h"
#include "session/SessionFiles.h"
#include "transfer/Album.h"
#include "transfer/ArchiveJob.h"

#include <QDir>

namespace quorvel::cli {

namespace {

// Byte limit given to readRegularFile for an album: 1 MiB.
constexpr qint64 MaxAlbumBytes = 1024 * 1024;

} // namespace

std::optional<QStringList> sessionPathsFrom(const Invocation& call, const QStringList& arguments,
                                            int* exitCode) {
    // An album is recognised only as the single argument, its suffix matched in any case; an album
    // given next to other files falls through to the loop below and is a usage error.
    if (arguments.size() == 1 && arguments[0].endsWith(".QVb", Qt::CaseInsensitive)) {
        const FileRead album = readRegularFile(arguments[0], MaxAlbumBytes);
        if (!album.ok()) {
            *exitCode = call.fail("cannot read " + arguments[0] + ": " + album.reason);
            return std::nullopt;
        }
        // An album that names no session is a failure rather than an empty upload.
        const QStringList paths = albumSessionLines(album.bytes);
        if (paths.isEmpty()) {
            *exitCode = call.fail(arguments[0] + " names no session file");
            return std::nullopt;
        }
        return paths;
    }
    for (const QString& a : arguments)
        if (!a.endsWith(".QVw", Qt::CaseInsensitive)) {
            *exitCode =
                call.usageError("expected one album (.QVb) or session files (.QVw), not " + a);
            return std::nullopt;
        }
    return arguments;
}

std::optional<UploadPlan> buildImage(const QStringList& paths, const UploadTarget& target,
                                     const CompileSettings& settings, QString* error) {
    for (const QString& p : paths) {
        // Each path is read here only to check that it is readable within MaxSegmentFileBytes, so
        // the first unreadable one is named before any compiling starts.
        const FileRead read = readRegularFile(p, MaxSegmentFileBytes);
        if (!read.ok()) {
            *error = "cannot read " + p + ": " + read.reason;
            return std::nullopt;
        }
    }
    // A QuietHost of its own collects what the builder would have shown. Its first message becomes
    // the error even when an image was built, because it is checked before the outcome.
    QuietHost host;
    CompileBuffer buffer;
    UploadBuildContext context{host,   diskFileReader(), QString(), QDir::currentPath(),
                               buffer, settings};
    UploadBuildResult built = buildUploadImage(paths, target, context);
    if (!host.shown.isEmpty()) {
        *error = oneLine(host.shown.first());
        return std::nullopt;
    }
    // Any outcome other than Built, with nothing shown, is reported as nothing to upload.
    if (built.outcome != UploadBuildResult::Outcome::Built) {
        *error = "no session to upload";
        return std::nullopt;
    }
    return std::move(built.plan);
}

TransferConnection::TransferConnection(const Invocation& call, const QString& label)
    : unit(*call.value("port")), call_(call), bar_(call.io, label),
      table_(new SessionTableJob(unit.link(), unit.host(), &chain)) {
    QObject::connect(&chain, &Job::progressed, &chain,
                     [this](const QString&, int percent) { bar_.show(percent); });
    // These two steps come first, so every step a caller adds with chain.then runs after the table
    // has been read and can use table().
    chain.then([this] { return unit.openJob(&chain); }).then([this] { return table_; });
}

Job* TransferConnection::archiveStoredSessions(const std::optional<QString>& archivePath) {
    // A table with no sessions, or one whose count is negative, gets no archive step.
    if (!archivePath || table().sessions <= 0) return nullptr;
    return new ArchiveJob(unit.link(), unit.host(), table(), *archivePath, &chain);
}

bool TransferConnection::run(int* exitCode) {
    const bool done = unit.run(chain);
    bar_.finish();
    // Interrupted before anything was written, the table is as it was.
    if (!done)
        *exitCode = unit.fail(call_, {},
                              writing_ ? QString() : "The unit's session table was not changed.");
    return done;
}

} // namespace quorvel::cli
