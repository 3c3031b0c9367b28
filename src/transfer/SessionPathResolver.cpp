#include "transfer/SessionPathResolver.h"

#include "platform/LocalFile.h"
#include "session/SessionFiles.h"

#include <QDir>
#include <QFileInfo>

namespace quorvel {

namespace {

QString titleOf(const QString& path) {
    // Album lines written on other systems may use either separator.
    QString p = path;
    p.replace('\\', '/');
    return QFileInfo(p).fileName();
}

QString inFolder(const QString& folder, const QString& title) {
    return QDir(folder).filePath(title);
}

} // namespace

FileReader diskFileReader() {
    return [](const QString& path) -> std::optional<QByteArray> {
        // Only regular files of a size a session can have: a folder, a device or a pipe named
        // in an album cannot hold the upload.
        FileRead read = readRegularFile(path, MaxSegmentFileBytes);
        if (!read.ok()) return std::nullopt;
        return std::move(read.bytes);
    };
}

std::optional<ResolvedSession> SessionPathResolver::tryPath(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    auto bytes = read_(path);
    if (!bytes) return std::nullopt;
    return ResolvedSession{path, *bytes};
}

std::optional<ResolvedSession> SessionPathResolver::resolve(const QString& albumLine) {
    if (auto found = tryPath(albumLine)) return found;
    const QString title = titleOf(albumLine);
    QStringList standIns{inFolder(appFolder_, title), inFolder(currentFolder_, title)};
    if (!userFolder_.isEmpty()) standIns << inFolder(userFolder_, title);
    for (const QString& candidate : standIns) {
        auto found = tryPath(candidate);
        if (!found) continue;
        const Answer a = host_.message(
            "The specified path of the session...\n" + albumLine +
                "\ncould not be found.\nHowever, a session with the same name but different "
                "path ...\n" +
                candidate + " was found.\nDo you wish to use this source for programming?",
            Buttons::OkCancel);
        if (a == Answer::Ok) return found;
        break; // the user wants to name the file
    }
    return askForLocation(albumLine);
}

std::optional<ResolvedSession> SessionPathResolver::askForLocation(const QString& path) {
    for (;;) {
        const Answer a = host_.message("The specified path ...\n" + path +
                                           "\ncould not be found.\nDo you wish to respecify the "
                                           "location?",
                                       Buttons::OkCancel);
        if (a != Answer::Ok) return std::nullopt;
        FileDialogRequest request;
        request.filter = "Quorvel Session (*.QVw)|*.QVw";
        request.defaultExtension = "*.QVw";
        request.title = "Specify new location : Click Okay to accept path";
        // The dialog opens on the old path while its folder is still there, else on the same
        // name in the folder last chosen in this upload.
        const QString title = titleOf(path);
        request.initialFolder =
            QFileInfo(QFileInfo(path).absolutePath()).isDir() || userFolder_.isEmpty()
                ? path
                : inFolder(userFolder_, title);
        request.fileMustExist = true;
        const auto chosen = host_.fileDialog(request);
        if (!chosen) return std::nullopt;
        userFolder_ = QFileInfo(*chosen).absolutePath();
        if (auto found = tryPath(*chosen)) return found;
    }
}

} // namespace quorvel
