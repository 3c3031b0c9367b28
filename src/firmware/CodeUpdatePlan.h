#pragma once
// What a code-update file does to the unit's code flash, taken as a whole: the pages it erases,
// the bytes each program line writes, and the rule that keeps an update from leaving wrong bytes
// behind. A file whose lines are each sound can still be wrong as a file: a page erased after its
// code was written, or code written into a page that was never erased.

#include "firmware/CodeUpdateFile.h"

#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace quorvel {

// Bytes by address: where each run starts and what it holds.
using CodeMemoryPieces = std::vector<std::pair<int, QByteArray>>;

struct CodeUpdateFileProblem {
    int line = 0; // counted from 1
    QString problem;
};

// Every page is erased once, at a page start below the loader (0xF000), before every program line
// in it; program lines lie inside the page last erased, in ascending order, without overlap, and
// below 0xF000. Nothing when the lines keep to this; otherwise the first line that does not.
std::optional<CodeUpdateFileProblem> codeUpdateFileProblem(const CodeUpdateFile& file);

// The bytes each program line writes, in file order (the plain bytes, unscrambled): what the
// unit's code memory should read back after the update.
CodeMemoryPieces codeUpdateProgrammedBytes(const CodeUpdateFile& file);

// Runs that touch or follow on are joined into one, in address order.
CodeMemoryPieces mergedPieces(CodeMemoryPieces pieces);

// What the update will do, as lines for printing before anything is sent: a count, then the
// erased page ranges and the programmed address ranges, adjacent ones merged, e.g.
// "Erases 0x1000 to 0x13FF (2 pages)." and "Programs 0x1000 to 0x121F (544 bytes).".
QStringList codeUpdateSummary(const CodeUpdateFile& file);

} // namespace quorvel
