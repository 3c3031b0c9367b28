#include "cli/UploadInputs.h"

#include "platform/LocalFile.h"
#include "session/SessionFiles.h"
#include "transfer/Album.h"

#include <QDir>

namespace quorvel::cli {

namespace {

constexpr qint64 MaxAlbumBytes = 1024 * 1024;

} // namespace

std::optional<QStringList> sessionPathsFrom(const Invocation& call, const QStringList& arguments,
                                            int* exitCode) {
    if (arguments.size() == 1 && arguments[0].endsWith(".QVb", Qt::CaseInsensitive)) {
        const FileRead album = readRegularFile(arguments[0], MaxAlbumBytes);
        if (!album.ok()) {
            *exitCode = call.fail("cannot read " + arguments[0] + ": " + album.reason);
            return std::nullopt;
        }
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
        const FileRead read = readRegularFile(p, MaxSegmentFileBytes);
        if (!read.ok()) {
            *error = "cannot read " + p + ": " + read.reason;
            return std::nullopt;
        }
    }
    QuietHost host;
    CompileBuffer buffer;
    UploadBuildContext context{host,   diskFileReader(), QString(), QDir::currentPath(),
                               buffer, settings};
    UploadBuildResult built = buildUploadImage(paths, target, context);
    if (!host.shown.isEmpty()) {
        *error = oneLine(host.shown.first());
        return std::nullopt;
    }
    if (built.outcome != UploadBuildResult::Outcome::Built) {
        *error = "no session to upload";
        return std::nullopt;
    }
    return std::move(built.plan);
}

TransferConnection::TransferConnection(const Invocation& call, const QString& label)
    : unit(*call.value("port")), folder(scratch.path()),
      transfer(TransferContext{unit.host(), unit.link(), unit.unit().wait, folder}), call_(call),
      bar_(std::make_unique<ProgressBar>(call.io, label)) {
    transfer.onProgress = [this](const TransferProgress& p) {
        if (p.visible) bar_->show(p.percent);
    };
}

bool TransferConnection::open(int* exitCode) {
    if (!unit.open() || !transfer.readSessionTable() || unit.gaveUp()) {
        *exitCode = call_.fail(unit.failure());
        return false;
    }
    return true;
}

int TransferConnection::fail(const StepOutcome& outcome) {
    bar_->finish();
    const QString step = oneLine(outcome.text);
    const QString link = unit.failure();
    if (link.isEmpty() || link == step) return call_.fail(step);
    return call_.fail(step.isEmpty() ? link : link + " " + step);
}

} // namespace quorvel::cli
