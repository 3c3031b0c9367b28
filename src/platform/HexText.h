#pragma once
// Addresses in the unit's memory as messages name them: "0x" and four upper-case hex digits.

#include <QString>

namespace quorvel {

inline QString hexAddress(int address) {
    return "0x" + QString("%1").arg(address, 4, 16, QChar('0')).toUpper();
}

} // namespace quorvel
