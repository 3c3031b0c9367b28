/*
 * Turns album text into session paths and back, using the shared line splitter and CR LF joiner,
 * and recognises album file names by their suffix.
 */
#include "transfer/Album.h"

#include "platform/TextLines.h"

namespace quorvel {

QStringList albumSessionLines(const QByteArray& albumText) {
    QStringList sessions;
    for (const TextLine& line : splitTextLines(albumText)) {
        const QString path = QString::fromLocal8Bit(line.text);
        // The first line that is not a ".QVw" path ends the list, so later lines are ignored even
        // if they name sessions.
        if (!path.endsWith(".QVw", Qt::CaseInsensitive)) break;
        sessions << path;
    }
    return sessions;
}

QByteArray albumText(const QStringList& paths) {
    QList<QByteArray> lines;
    for (const QString& path : paths)
        lines << path.toLocal8Bit();
    return crLfText(lines);
}

bool isAlbumFileName(const QString& path) {
    return path.endsWith(".QVb", Qt::CaseInsensitive) || path.endsWith(".QVq", Qt::CaseInsensitive);
}

} // namespace quorvel
