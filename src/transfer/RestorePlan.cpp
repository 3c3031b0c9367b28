/*
 * Turns a proved Archive into erase and program messages. restoreTableBytes gives the padded table
 * that the plan writes and that RestoreJob compares on read-back.
 */
#include "transfer/RestorePlan.h"

#include "transfer/FlashMap.h"
#include "transfer/UploadMessages.h"

namespace quorvel {

using namespace flashmap;

QByteArray restoreTableBytes(const Archive& archive) {
    QByteArray table = archive.table;
    // Integer division plus one always adds erased bytes: 8 table bytes become 64, and 64 bytes
    // (31 sessions) become 128, which leaves a whole erased block as the end mark.
    const int blocks = int(table.size()) / MessageDataBytes + 1;
    table.append(blocks * MessageDataBytes - int(table.size()), char(0xFF));
    return table;
}

std::vector<MessageRecord> restoreMessages(const Archive& archive) {
    std::vector<MessageRecord> messages;
    messages.push_back(addressMessage(CommandCode::EraseFlashPage, SessionTableAddress));
    int nextPage = SessionDataStart;
    for (const ArchiveBlock& block : archive.blocks) {
        if (block.address >= nextPage) {
            messages.push_back(addressMessage(CommandCode::EraseFlashPage, block.address));
            // nextPage is the first address above the last erased page. A block at 0x6C00 erases
            // its page and sets nextPage to 0x6E00, so blocks up to 0x6DC0 need no further erase.
            nextPage = (block.address / PageSize + 1) * PageSize;
        }
        messages.push_back(
            *addressDataMessage(CommandCode::ProgramSessionFlash, block.address, block.data));
    }
    const std::vector<MessageRecord> table =
        tableMessagesFirstLast(SessionTableAddress, restoreTableBytes(archive), MessageDataBytes);
    messages.insert(messages.end(), table.begin(), table.end());
    return messages;
}

} // namespace quorvel
