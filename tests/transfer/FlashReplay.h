#pragma once
// Carries out erase and program messages on a simulated unit's flash, as the unit would, so that
// a test can look at the flash after any number of them: what the unit holds when a transfer
// stops there.

#include "link/Frame.h"
#include "sim/UnitFlash.h"

#include <vector>

namespace quorvel::test {

// The first `count` messages (all by default); false at the first one the flash refuses.
inline bool replayMessages(UnitFlash& flash, const std::vector<MessageRecord>& messages,
                           size_t count = SIZE_MAX) {
    for (size_t i = 0; i < messages.size() && i < count; ++i) {
        const MessageRecord& m = messages[i];
        const int address = m.data[4] * 256 + m.data[5];
        UnitFlash::Result result = UnitFlash::Result::AddressRejected;
        if (m.code() == CommandCode::EraseFlashPage) result = flash.erasePage(address);
        if (m.code() == CommandCode::ProgramSessionFlash)
            result = flash.program(address, m.bytes().mid(5, m.length() - 7));
        if (result != UnitFlash::Result::Ok) return false;
    }
    return true;
}

// A flash holding sessions: the table entries programmed at 0xEC00 over erased flash.
inline UnitFlash flashWithTable(const std::vector<int>& entries) {
    UnitFlash flash;
    QByteArray table;
    for (int e : entries) {
        table.append(char(e >> 8));
        table.append(char(e & 0xFF));
    }
    flash.program(UnitFlash::SessionTableAddress, table);
    return flash;
}

} // namespace quorvel::test
