#pragma once
// Finds the session file an album line names. Albums travel between machines, so a path that no
// longer exists is looked for under the same file name in the application folder, the current
// folder and the folder the user last pointed at; the user confirms a stand-in or names the file.

#include "platform/Host.h"

#include <QByteArray>
#include <functional>
#include <optional>

namespace quorvel {

// Reads a whole file; nothing when it cannot be opened.
using FileReader = std::function<std::optional<QByteArray>(const QString& path)>;
FileReader diskFileReader();

struct ResolvedSession {
    QString path;
    QByteArray bytes; // the segment file as read
};

class SessionPathResolver {
  public:
    // `chosenFolder`: the folder the user chose the album in, where sessions moved along with
    // their album are found.
    SessionPathResolver(Host& host, FileReader reader, QString appFolder, QString currentFolder,
                        QString chosenFolder = {})
        : host_(host), read_(std::move(reader)), appFolder_(std::move(appFolder)),
          currentFolder_(std::move(currentFolder)), userFolder_(std::move(chosenFolder)) {}

    // Nothing when the user cancelled, which stops the whole upload.
    std::optional<ResolvedSession> resolve(const QString& albumLine);

  private:
    std::optional<ResolvedSession> tryPath(const QString& path);
    std::optional<ResolvedSession> askForLocation(const QString& path);

    Host& host_;
    FileReader read_;
    QString appFolder_;
    QString currentFolder_;
    QString userFolder_; // the folder last chosen by the user in this upload
};

} // namespace quorvel
