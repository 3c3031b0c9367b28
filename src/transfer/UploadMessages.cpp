#include "transfer/UploadMessages.h"

#include "transfer/FlashMap.h"

namespace quorvel {

using namespace flashmap;

QByteArray tableEntryBytes(const std::vector<int>& entries) {
    QByteArray bytes;
    for (int entry : entries) {
        bytes.append(char((entry >> 8) & 0xFF));
        bytes.append(char(entry & 0xFF));
    }
    return bytes;
}

UploadMessages uploadMessages(const UploadPlan& plan, bool eraseTable) {
    UploadMessages m;
    if (eraseTable)
        m.eraseTable.push_back(addressMessage(CommandCode::EraseFlashPage, SessionTableAddress));
    const QByteArray image = plan.paddedImage();
    for (int at = 0; at < image.size(); at += UploadBlockSize) {
        const int address = plan.uploadStart + at;
        std::vector<MessageRecord> block;
        if (address % PageSize == 0)
            block.push_back(addressMessage(CommandCode::EraseFlashPage, address));
        for (int half = 0; half < UploadBlockSize; half += MessageDataBytes)
            block.push_back(*addressDataMessage(CommandCode::ProgramSessionFlash, address + half,
                                                image.mid(at + half, MessageDataBytes)));
        m.blocks.push_back(std::move(block));
    }
    const QByteArray table = tableEntryBytes(plan.tableEntries);
    const int perMessage = 2 * MaxTableEntriesPerMessage;
    for (int at = 0; at < table.size(); at += perMessage)
        m.table.push_back(*addressDataMessage(CommandCode::ProgramSessionFlash,
                                              plan.tableAddress + at, table.mid(at, perMessage)));
    return m;
}

} // namespace quorvel
