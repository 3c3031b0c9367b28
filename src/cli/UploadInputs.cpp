#include "cli/UploadInputs.h"

#include "session/SessionFiles.h"
#include "transfer/Album.h"

#include <QDir>
#include <QFileInfo>

namespace quorvel::cli {

std::optional<QStringList> sessionPathsFrom(const QStringList& positional, QString* error,
                                            bool* usageError) {
    *usageError = false;
    if (positional.size() == 1 && positional[0].endsWith(".QVb", Qt::CaseInsensitive)) {
        bool ok = false;
        const QByteArray album = readWholeFile(positional[0], &ok);
        if (!ok) {
            *error = "cannot read " + positional[0];
            return std::nullopt;
        }
        const QStringList paths = albumSessionLines(album);
        if (paths.isEmpty()) {
            *error = positional[0] + " names no session file";
            return std::nullopt;
        }
        return paths;
    }
    for (const QString& p : positional)
        if (!p.endsWith(".QVw", Qt::CaseInsensitive)) {
            *usageError = true;
            *error = "expected one album (.QVb) or session files (.QVw), not " + p;
            return std::nullopt;
        }
    if (positional.isEmpty()) {
        *usageError = true;
        *error = "no album or session file given";
        return std::nullopt;
    }
    return positional;
}

std::optional<UploadPlan> buildImage(const QStringList& paths, const UploadTarget& target,
                                     const CompileSettings& settings, QString* error) {
    for (const QString& p : paths)
        if (!QFileInfo(p).isFile() || !QFileInfo(p).isReadable()) {
            *error = "cannot read " + p;
            return std::nullopt;
        }
    CommandLineHost host;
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

} // namespace quorvel::cli
