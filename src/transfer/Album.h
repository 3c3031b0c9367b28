#pragma once
// Album files (".QVb"): one full path of a session file per line. The list ends at the first line
// that does not name a ".QVw" file, an empty line included. Lines are written ending with CR LF
// and read ending with CR LF, LF or CR alike.

#include <QByteArray>
#include <QStringList>

namespace quorvel {

QStringList albumSessionLines(const QByteArray& albumText);
// The text of an album naming `paths`.
QByteArray albumText(const QStringList& paths);

// An album file name must end in ".QVb" (or ".QVq", the one-line album of a single upload).
bool isAlbumFileName(const QString& path);

} // namespace quorvel
