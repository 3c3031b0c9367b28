#pragma once
// A whole session as text (docs/guide/sessions-as-text.md): a line naming the format and its
// version, the six header lines as key = "text", then one segment line per segment
// (SegmentText.h). It is the session's two files in a form a person reads and edits and `diff`
// compares line by line: the text of a session file and its header, read back, gives both files
// back byte for byte.

#include "session/HeaderFile.h"
#include "session/NormalizeSegment.h"
#include "session/SegmentFile.h"
#include "session/SegmentText.h"

#include <QByteArray>
#include <optional>

namespace quorvel {

constexpr int SessionTextVersion = 1;
// The first line of every session text is this name, a blank and the version.
inline const QString SessionTextFormatName = "quorvel-session-text";
// The longest text import reads.
constexpr qint64 MaxSessionTextBytes = 16 * 1024 * 1024;

// The keys of the six header lines, in the header file's order.
const std::array<QString, HeaderLineCount>& headerLineKeys();
// The header file's own bytes, given only when the file is not in the form the lines make.
inline const QString HeaderFileBytesKey = "header-file-bytes";

struct SessionTextFiles {
    QByteArray segmentFile; // NAME.QVw
    QByteArray headerFile;  // NAME.QVh
};

struct SessionTextExport {
    QString text;  // empty when the segment file holds no session
    QString error; // why it holds none
    SegmentFileFormat format = SegmentFileFormat::Current;
    int recordsInFile = 0; // before the cut to MaxSegments
};

// The text of a session from its files' bytes. An old-format file gives the text of the file
// Open converts it into; a file of more than 250 segments gives its first 250, as the editor
// keeps them. Without a header file (nothing) the header is six empty lines. `fileTitle` names
// the segment file in the error.
SessionTextExport sessionToText(const QByteArray& segmentFile,
                                const std::optional<QByteArray>& headerFile,
                                const QString& fileTitle);

struct SessionTextOptions {
    // Store the session as the editor's Save stores it: every record repaired (NormalizeSegment),
    // the reserved bytes 0, the header lines trimmed and written as the header panel writes them.
    bool normalize = false;
    NormalizeOptions normalizeOptions;
};

struct SessionTextImport {
    std::optional<SessionTextFiles> files; // only when the text has no problem at all
    std::vector<TextProblem> problems;     // every problem, in the order of the lines
};

// A session text (UTF-8, LF or CRLF line ends) back into the session's two files. Every line is
// checked and every problem collected; nothing is repaired unless options.normalize says so.
SessionTextImport sessionFromText(const QByteArray& text, const SessionTextOptions& options = {});

} // namespace quorvel
