#pragma once
// A unit holding one stored session, for reading its header back.

#include "session/SessionState.h"
#include "sim/UnitFlash.h"

namespace quorvel::test {

// Stores a session whose header has these lines at the start of the unit's data area.
inline void storeSessionHeader(UnitFlash& flash, const HeaderLines& lines) {
    QByteArray body;
    for (int i = 0; i < HeaderLineCount; ++i)
        body += char(0x94 + i) + lines[i].toLatin1();
    body += char(0x9A);
    flash.poke(UnitFlash::SessionDataStart, QByteArray(1, char(0xF0)) + char(body.size()) + body);
    // One session, its data ending within the first 512 bytes.
    flash.poke(UnitFlash::SessionTableAddress, QByteArray::fromHex("6C006E00FFFF"));
}

} // namespace quorvel::test
