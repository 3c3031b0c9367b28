#pragma once
// Reading an archive file for a restore. The whole file is proved before anything goes to the
// unit: the table's count and bytes, and data lines that are exactly the 64-byte blocks from the
// start of the data area up to the end of the last session, in order, each once. A file that is
// anything else is refused, so a damaged archive can never put a table into the unit that points
// at blocks it did not write.

#include "transfer/ArchiveFile.h"

#include <optional>

namespace quorvel {

struct RestoreProblem {
    // The refusal the user sees: the restore's own message, then a line naming the file's line
    // and what was wrong with it.
    QString text;
    QString title; // the failed check's name; empty for a problem of the table line
    int line = 0;  // the file's line, counted from 1
};

struct RestoreRead {
    std::optional<Archive> archive;
    RestoreProblem problem; // when there is no archive
};

RestoreRead readArchiveForRestore(const QByteArray& fileBytes, const QString& fileTitle);

// The end of the data an archive's table needs: its last entry (the next free address) rounded
// up to whole 64-byte blocks.
int archiveDataEnd(const Archive& archive);

} // namespace quorvel
