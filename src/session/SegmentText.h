#pragma once
// One segment as one line of text: key=value fields for its number, time, time range and loop,
// each LED channel's switch, waveform and start->end values, and the sound's
// (docs/guide/sessions-as-text.md). A session's text is made of these lines; the window puts
// selected segments on the clipboard as such lines and pastes them back.

#include "session/SegmentRecord.h"
#include "session/SessionTextSyntax.h"

#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace quorvel {

// The key every segment line starts with.
inline const QString SegmentNumberKey = "seg";

// The two reserved bytes at the end of a stored record (offsets 111 and 112). The editor writes
// them as 0 and never reads them; a session's text keeps them all the same, so that it gives the
// file back byte for byte. A line shows them only when they are not 0.
using ReservedBytes = std::array<uint8_t, 2>;

// Every value is written, each field padded to a fixed width so that the columns of consecutive
// lines line up and a changed value changes its own line only.
QString segmentLine(const SegmentRecord& record, ReservedBytes reserved = {});
QStringList segmentLines(const std::vector<SegmentRecord>& records);

struct SegmentLinesRead {
    std::vector<SegmentRecord> records;
    std::vector<TextProblem> problems; // empty when every line was read
};
// Segment lines back into records, as they are (nothing repaired). Blank lines and comments are
// skipped; `firstLine` is the line number of lines[0] in the problems. Records come only when
// there is no problem at all.
SegmentLinesRead readSegmentLines(const QStringList& lines, int firstLine = 1);
// The same for a whole text of segment lines (what the clipboard holds), whatever its line ends;
// its first line is line 1.
SegmentLinesRead readSegmentText(const QString& text);
// Whether the first line of `text` that is neither blank nor a comment is a segment line
// (seg=N ...): such a text pastes as segments rather than as a value.
bool startsWithSegmentLine(const QString& text);

struct SegmentFields {
    SegmentRecord record;
    ReservedBytes reserved{};
};
// The fields of one segment line; nothing when one is wrong, missing, unknown or given twice,
// each problem added to `problems` under `line`.
std::optional<SegmentFields> readSegmentFields(const std::vector<sessiontext::Field>& fields,
                                               int line, std::vector<TextProblem>& problems);

} // namespace quorvel
