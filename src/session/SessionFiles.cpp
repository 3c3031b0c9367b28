#include "session/SessionFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quorvel {

QString HeaderPathFor(const QString& segmentPath) { return segmentPath.chopped(3) + "QVh"; }

QByteArray ReadWholeFile(const QString& path, bool* ok) {
    QFile f(path);
    const bool opened = f.open(QIODevice::ReadOnly);
    if (ok) *ok = opened;
    return opened ? f.readAll() : QByteArray();
}

bool WriteFileSafely(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit()) return true;
    if (error) *error = f.errorString();
    return false;
}

std::optional<LoadedSession> LoadSessionFiles(const QString& segmentPath, QString* error) {
    QFile f(segmentPath);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = "cannot read " + segmentPath + ": " + f.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    LoadedSession s;
    s.format = DetectSegmentFile(bytes);
    if (s.format == SegmentFileFormat::Incompatible || bytes.isEmpty()) {
        if (error) *error = IncompatibleFileMessage(QFileInfo(segmentPath).fileName());
        return std::nullopt;
    }
    s.records = DecodeSegmentFile(bytes, s.format);
    bool headerRead = false;
    const QByteArray header = ReadWholeFile(HeaderPathFor(segmentPath), &headerRead);
    if (headerRead) s.header = DecodeHeader(header);
    return s;
}

} // namespace quorvel
