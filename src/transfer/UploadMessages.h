#pragma once
// The messages that put an upload image into the unit: the erase of the table page for an
// overwrite, the data in 128-byte blocks (two programming messages each, a page erase before the
// first block of every 512-byte page), and the table entries, at most 32 to a message.

#include "link/Frame.h"
#include "transfer/UploadBuilder.h"

#include <vector>

namespace quorvel {

struct UploadMessages {
    std::vector<MessageRecord> eraseTable; // empty when appending to stored sessions
    std::vector<std::vector<MessageRecord>> blocks;
    // Sent in this order once every block is stored. The message that carries the table's first
    // entries comes last: until it is written the unit sees the table as it was before (an
    // append: its end mark still follows the old next free address) or as empty (an overwrite,
    // or an append that writes the table anew, which erases the table page first), never a
    // table that names only some of the new sessions.
    std::vector<MessageRecord> table;
};

UploadMessages uploadMessages(const UploadPlan& plan, bool eraseTable);

// The table entries as they are programmed, high byte first.
QByteArray tableEntryBytes(const std::vector<int>& entries);

// Programming messages for table bytes placed from `address`, `perMessage` bytes to a message,
// the first message last (see UploadMessages::table).
std::vector<MessageRecord> tableMessagesFirstLast(int address, const QByteArray& bytes,
                                                  int perMessage);

} // namespace quorvel
