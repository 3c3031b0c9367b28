/*
 * Reads the unit's session table 64 bytes at a time until an erased entry marks its end, then
 * derives the session count, next free address and free bytes from it. begin sends the mode change
 * and the first read. Each answer copies its block into table_.bytes and rescans from the start,
 * asking for the next block only while no end mark has been found.
 */
#include "transfer/SessionTableJob.h"

#include "transfer/FlashMap.h"

#include <algorithm>

namespace quorvel {

using namespace flashmap;

namespace {

// Eight 64-byte blocks, 512 bytes in all, bound the table read.
constexpr int MaxTableBlocks = 8;

} // namespace

int SessionTable::uploadAddress() const {
    // An empty table puts new data at the start of the data area.
    return sessions > 0 ? nextFreeAddress : SessionDataStart;
}

UploadTarget uploadTargetFor(const SessionTable& table, bool append) {
    const int sessions = std::max(0, table.sessions);
    return {append, sessions, table.uploadAddress(), storedTableEntries(table.bytes, sessions)};
}

SessionTableJob::SessionTableJob(Link& link, Host& host, QObject* parent)
    : UnitJob(link, host, parent) {}

void SessionTableJob::begin() {
    table_ = {};
    // Unread bytes stay 0xFF, as in erased flash.
    table_.bytes.fill(0xFF);
    modeTicket_ = send(controlMessage(ControlSubCode::ChangeMode, UnitMode::Dl2));
    if (!modeTicket_) {
        finish(Result::Failed);
        return;
    }
    readBlock(0);
}

void SessionTableJob::readBlock(int block) {
    block_ = block;
    send(addressMessage(CommandCode::ReadMemory, SessionTableAddress + MessageDataBytes * block),
         QStringLiteral("Received Session Addresses"));
}

void SessionTableJob::answered(Ticket ticket, const MessageRecord&, const UnitReply& reply) {
    // The mode change's answer carries no table data.
    if (ticket == modeTicket_) return;
    const QByteArray data = reply.blockData();
    for (int i = 0; i < data.size(); ++i)
        table_.bytes[size_t(MessageDataBytes * block_ + i)] = uint8_t(data[i]);

    int entries = -1;
    for (int e = 0; 2 * e + 1 < MessageDataBytes * (block_ + 1); ++e) {
        if (table_.bytes[size_t(2 * e)] == 0xFF && table_.bytes[size_t(2 * e + 1)] == 0xFF) {
            entries = e;
            break;
        }
    }
    if (entries < 0) {
        // No end mark in all eight blocks means every entry is in use.
        if (block_ + 1 < MaxTableBlocks) {
            readBlock(block_ + 1);
            return;
        }
        host_.message("The maximum number of sessions has been allocated.\n"
                      "Erase the session memory if you want to store any new sessions.",
                      Buttons::Ok);
        finish(Result::Done);
        return;
    }
    // A single entry before the end mark would be a next free address with no sessions, and this
    // code refuses it as malformed.
    if (entries == 1) {
        host_.message("The Session Address table isn't formatted properly\n"
                      "All sessions should be reloaded.",
                      Buttons::Ok);
        finish(Result::Done);
        return;
    }
    // entries counts the starts plus the next free address: 4 entries mean 3 sessions, with the
    // next free address in bytes 6 and 7. A next free address of 0x7000 leaves 32768 - 0x400 =
    // 31744 bytes.
    table_.sessions = entries == 0 ? 0 : entries - 1;
    if (entries >= 2) {
        const size_t last = size_t(2 * (entries - 1));
        table_.nextFreeAddress = table_.bytes[last] * 256 + table_.bytes[last + 1];
        table_.freeBytes = SessionDataSize - (table_.nextFreeAddress - SessionDataStart);
    }
    finish(Result::Done);
}

} // namespace quorvel
