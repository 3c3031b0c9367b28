#pragma once
// Album files (".QVb"): one full path of a session file per line. The list ends at the first line
// that does not name a ".QVw" file, an empty line included.

#include <QByteArray>
#include <QStringList>

namespace quorvel {

QStringList albumSessionLines(const QByteArray& albumText);

// An album file name must end in ".QVb" (or ".QVq", the one-line album of a single upload).
bool isAlbumFileName(const QString& path);

} // namespace quorvel
