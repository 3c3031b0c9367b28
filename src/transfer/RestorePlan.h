#pragma once
// The messages that write an archive back into the unit, planned from an archive that was read
// and proved whole (ArchiveRead.h) before anything is sent.

#include "link/Frame.h"
#include "transfer/ArchiveRead.h"

#include <vector>

namespace quorvel {

// The table as it is programmed: the archive's table bytes followed by erased bytes up to whole
// 64-byte blocks, with at least one erased entry after the table as its end mark.
QByteArray restoreTableBytes(const Archive& archive);

// The messages of a restore in the order they are sent: the table page is erased first, the data
// blocks follow (each 512-byte page erased before its first block), and the table is written
// last, its first block the very last, so a restore that stops part-way leaves an empty table
// rather than one pointing at data that never arrived or naming only some of the sessions.
std::vector<MessageRecord> restoreMessages(const Archive& archive);

} // namespace quorvel
