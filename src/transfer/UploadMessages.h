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
    std::vector<MessageRecord> table;
};

UploadMessages uploadMessages(const UploadPlan& plan, bool eraseTable);

// The table entries as they are programmed, high byte first.
QByteArray tableEntryBytes(const std::vector<int>& entries);

} // namespace quorvel
