#include "session/SessionFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quorvel {

QString headerPathFor(const QString& segmentPath) {
    return segmentPath.chopped(3) + "QVh";
}

QByteArray readWholeFile(const QString& path, bool* ok) {
    QFile f(path);
    const bool opened = f.open(QIODevice::ReadOnly);
    if (ok) *ok = opened;
    return opened ? f.readAll() : QByteArray();
}

bool writeFileSafely(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit()) return true;
    if (error) *error = f.errorString();
    return false;
}

std::optional<LoadedSession> loadSessionFiles(const QString& segmentPath, QString* error) {
    QFile f(segmentPath);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = "cannot read " + segmentPath + ": " + f.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    LoadedSession s;
    s.format = detectSegmentFile(bytes);
    if (s.format == SegmentFileFormat::Incompatible || bytes.isEmpty()) {
        if (error) *error = incompatibleFileMessage(QFileInfo(segmentPath).fileName());
        return std::nullopt;
    }
    s.records = decodeSegmentFile(bytes, s.format);
    bool headerRead = false;
    const QByteArray header = readWholeFile(headerPathFor(segmentPath), &headerRead);
    if (headerRead) s.header = decodeHeader(header);
    return s;
}

} // namespace quorvel
