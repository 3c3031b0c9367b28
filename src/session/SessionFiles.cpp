/*
 * Maps a session's segment file path to its base path and header path, and reads session files
 * within size limits. The ".QVw" suffix is matched without case when stripped or added.
 * loadSessionFiles reads the segment bytes, refuses an empty or incompatible file, decodes the
 * records and keeps at most MaxSegments of them while noting how many the file held, then reads
 * the header when one can be read.
 */
#include "session/SessionFiles.h"

#include "platform/LocalFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quorvel {

namespace {

const QString SegmentSuffix = ".QVw";
const QString HeaderSuffix = ".QVh";

bool hasSegmentSuffix(const QString& path) {
    return path.endsWith(SegmentSuffix, Qt::CaseInsensitive);
}

} // namespace

// "walk.qvw" gives "walk"; a path without the suffix comes back unchanged.
QString sessionBasePath(const QString& segmentPath) {
    return hasSegmentSuffix(segmentPath) ? segmentPath.chopped(SegmentSuffix.size()) : segmentPath;
}

QString segmentPathFor(const QString& userPath) {
    return hasSegmentSuffix(userPath) ? userPath : userPath + SegmentSuffix;
}

QString headerPathFor(const QString& segmentPath) {
    const QString exact = sessionBasePath(segmentPath) + HeaderSuffix;
    // The exact name wins when it exists; otherwise a name differing only in case is searched for,
    // and the exact name is returned when none is found.
    if (fileIdentity(exact)) return exact;
    // Header files made on systems that ignore case may carry their suffix in any case.
    const QFileInfo info(exact);
    const auto alike = findNameIgnoringCase(info.path(), info.fileName());
    return alike ? info.dir().filePath(*alike) : exact;
}

QByteArray readWholeFile(const QString& path, bool* ok) {
    QFile f(path);
    const bool opened = f.open(QIODevice::ReadOnly);
    // `ok` alone tells a failed open from an empty file, since both return empty bytes.
    if (ok) *ok = opened;
    return opened ? f.readAll() : QByteArray();
}

std::optional<QByteArray> readSegmentFile(const QString& segmentPath, QString* error) {
    FileRead read = readRegularFile(segmentPath, MaxSegmentFileBytes);
    if (read.ok()) return std::move(read.bytes);
    if (error) *error = "cannot read " + segmentPath + ": " + read.reason;
    return std::nullopt;
}

std::optional<LoadedSession> loadSessionFiles(const QString& segmentPath, QString* error) {
    const auto bytes = readSegmentFile(segmentPath, error);
    if (!bytes) return std::nullopt;
    LoadedSession s;
    s.format = detectSegmentFile(*bytes);
    // The format is detected before the empty check, and an empty file is reported as holding no
    // segments rather than as incompatible.
    if (bytes->isEmpty()) {
        if (error) *error = QFileInfo(segmentPath).fileName() + " holds no segments.";
        return std::nullopt;
    }
    if (s.format == SegmentFileFormat::Incompatible) {
        if (error) *error = incompatibleFileMessage(QFileInfo(segmentPath).fileName());
        return std::nullopt;
    }
    s.records = decodeSegmentFile(*bytes, s.format);
    // The count before the cap is kept, so a caller can tell that records past MaxSegments were
    // dropped.
    s.recordsInFile = int(s.records.size());
    if (s.records.size() > size_t(MaxSegments)) s.records.resize(MaxSegments);
    const FileRead header = readRegularFile(headerPathFor(segmentPath), MaxHeaderFileBytes);
    // A missing or refused header file leaves the header empty instead of failing the load.
    if (header.ok()) {
        s.headerFile = header.bytes;
        s.header = decodeHeader(header.bytes);
    }
    return s;
}

} // namespace quorvel
