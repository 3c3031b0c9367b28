#include "transfer/Album.h"

namespace quorvel {

QStringList albumSessionLines(const QByteArray& albumText) {
    QStringList lines = QString::fromLocal8Bit(albumText).split('\n');
    QStringList sessions;
    for (QString line : lines) {
        if (line.endsWith('\r')) line.chop(1);
        if (!line.endsWith(".QVw", Qt::CaseInsensitive)) break;
        sessions << line;
    }
    return sessions;
}

bool isAlbumFileName(const QString& path) {
    return path.endsWith(".QVb", Qt::CaseInsensitive) || path.endsWith(".QVq", Qt::CaseInsensitive);
}

} // namespace quorvel
