#pragma once
// A saved session read as a whole: its segment file and the header file beside it. Used by the
// tools that look at a session without opening it in the editor, and by the editor's Open.

#include "session/HeaderFile.h"
#include "session/SegmentFile.h"

#include <optional>

namespace quorvel {

// The most records a segment file can hold (its counters are 16-bit); a longer file is refused
// before it is read.
constexpr int MaxStoredRecords = 32767;
constexpr qint64 MaxSegmentFileBytes = qint64(MaxStoredRecords) * RecordSize;
constexpr qint64 MaxHeaderFileBytes = 64 * 1024;

struct LoadedSession {
    std::vector<SegmentRecord> records; // at most MaxSegments, as the editor keeps them
    int recordsInFile = 0;              // before the cut to MaxSegments
    HeaderLines header;
    SegmentFileFormat format = SegmentFileFormat::Current;
};

// The session's name without its ".QVw" suffix (of any case); a name without it stays whole.
QString sessionBasePath(const QString& segmentPath);
// The segment file a name the user gave stands for: ".QVw" is added unless the name has it.
QString segmentPathFor(const QString& userPath);
// The header file beside a segment file: the base name with ".QVh", found whatever the case of
// its suffix; base + ".QVh" when there is none yet.
QString headerPathFor(const QString& segmentPath);

// The segment file's bytes, refused when it is missing, not a regular file or longer than a
// segment file can be; nothing, with the reason (naming the file) in `error`.
std::optional<QByteArray> readSegmentFile(const QString& segmentPath, QString* error);

// Nothing, with the reason in `error`, when the file cannot be read or holds no session. A
// missing header file gives an empty header.
std::optional<LoadedSession> loadSessionFiles(const QString& segmentPath, QString* error);

QByteArray readWholeFile(const QString& path, bool* ok = nullptr);

} // namespace quorvel
