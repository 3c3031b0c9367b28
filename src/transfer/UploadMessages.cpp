/*
 * Turns a plan into the message lists the sender works through: an optional table-page erase, one
 * list per data block with a page erase where a block opens a page, and the table entries ordered
 * so that their first message goes last. tableEntryBytes gives the big-endian bytes that are both
 * programmed and compared during verification.
 */
#include "transfer/UploadMessages.h"

#include "transfer/FlashMap.h"

namespace quorvel {

using namespace flashmap;

// Only the low 16 bits of each entry are kept: 0x6C00 becomes 0x6C, 0x00.
QByteArray tableEntryBytes(const std::vector<int>& entries) {
    QByteArray bytes;
    for (int entry : entries) {
        bytes.append(char((entry >> 8) & 0xFF));
        bytes.append(char(entry & 0xFF));
    }
    return bytes;
}

// Chunks from offset perMessage onward go out first, then the first chunk. For example, 70 bytes
// at 64 per message give a 6-byte message at address + 64, then 64 bytes at address. Empty bytes
// give no messages.
std::vector<MessageRecord> tableMessagesFirstLast(int address, const QByteArray& bytes,
                                                  int perMessage) {
    std::vector<MessageRecord> messages;
    for (int at = perMessage; at < bytes.size(); at += perMessage)
        messages.push_back(*addressDataMessage(CommandCode::ProgramSessionFlash, address + at,
                                               bytes.mid(at, perMessage)));
    if (!bytes.isEmpty())
        messages.push_back(
            *addressDataMessage(CommandCode::ProgramSessionFlash, address, bytes.left(perMessage)));
    return messages;
}

UploadMessages uploadMessages(const UploadPlan& plan, bool eraseTable) {
    UploadMessages m;
    // For an overwrite, the table erase goes ahead of all data.
    if (eraseTable)
        m.eraseTable.push_back(addressMessage(CommandCode::EraseFlashPage, SessionTableAddress));
    const QByteArray image = plan.paddedImage();
    for (int at = 0; at < image.size(); at += UploadBlockSize) {
        const int address = plan.uploadStart + at;
        std::vector<MessageRecord> block;
        // A block that begins inside a page gets no erase of its own; with 512-byte pages, a start
        // at 0x6E80 gets none, but 0x7000 does.
        if (address % PageSize == 0)
            block.push_back(addressMessage(CommandCode::EraseFlashPage, address));
        for (int half = 0; half < UploadBlockSize; half += MessageDataBytes)
            block.push_back(*addressDataMessage(CommandCode::ProgramSessionFlash, address + half,
                                                image.mid(at + half, MessageDataBytes)));
        m.blocks.push_back(std::move(block));
    }
    // A rewritten table needs its page erased after the blocks. When eraseTable is set, that erase
    // was already the first message.
    if (plan.rewritesTable && !eraseTable)
        m.table.push_back(addressMessage(CommandCode::EraseFlashPage, SessionTableAddress));
    const std::vector<MessageRecord> entries = tableMessagesFirstLast(
        plan.tableAddress, tableEntryBytes(plan.tableEntries), 2 * MaxTableEntriesPerMessage);
    m.table.insert(m.table.end(), entries.begin(), entries.end());
    return m;
}

} // namespace quorvel
