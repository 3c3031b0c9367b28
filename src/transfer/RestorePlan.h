#pragma once
// Reading an archive file for a restore: the whole file is read and checked before anything goes
// to the unit, and the messages that write it back are planned from what was read.

#include "link/Frame.h"
#include "transfer/ArchiveFile.h"

#include <vector>

namespace quorvel {

struct RestoreProblem {
    QString text;
    QString title; // the failed check's name; empty for a corrupt table line
};

struct RestoreRead {
    std::optional<Archive> archive;
    RestoreProblem problem; // when there is no archive
};

RestoreRead readArchiveForRestore(const QByteArray& fileBytes, const QString& fileTitle);

// The table as it is programmed: the archive's table bytes followed by erased bytes up to whole
// 64-byte blocks, with at least one erased entry after the table as its end mark.
QByteArray restoreTableBytes(const Archive& archive);

// The messages of a restore in the order they are sent: the table page is erased first, the data
// blocks follow (each 512-byte page erased before its first block), and the table is written
// last, so a restore that stops part-way leaves an empty table rather than one pointing at data
// that never arrived.
std::vector<MessageRecord> restoreMessages(const Archive& archive);

} // namespace quorvel
