#pragma once
// A saved session read as a whole: its segment file and the header file beside it. Used by the
// tools that look at a session without opening it in the editor.

#include "session/HeaderFile.h"
#include "session/SegmentFile.h"

#include <optional>

namespace quorvel {

struct LoadedSession {
    std::vector<SegmentRecord> records;
    HeaderLines header;
    SegmentFileFormat format = SegmentFileFormat::Current;
};

// The header file's path for a segment file: the same name with "QVh" in place of the last
// three characters.
QString headerPathFor(const QString& segmentPath);

// Nothing, with the reason in `error`, when the file cannot be read or holds no session. A
// missing header file gives an empty header.
std::optional<LoadedSession> loadSessionFiles(const QString& segmentPath, QString* error);

// Writes bytes to a file through a temporary file beside it, so an interrupted write leaves the
// old file whole.
bool writeFileSafely(const QString& path, const QByteArray& bytes, QString* error = nullptr);
QByteArray readWholeFile(const QString& path, bool* ok = nullptr);

} // namespace quorvel
