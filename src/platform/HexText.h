#pragma once
// Addresses and bytes of the unit's memory as messages name them: "0x" and four (two) upper-case
// hex digits.

#include <QString>

namespace quorvel {

inline QString hexAddress(int address) {
    return "0x" + QString("%1").arg(address, 4, 16, QChar('0')).toUpper();
}

inline QString hexByte(int value) {
    return "0x" + QString("%1").arg(value, 2, 16, QChar('0')).toUpper();
}

} // namespace quorvel
