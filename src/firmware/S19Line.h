#pragma once
// Reading one S1 data record or S9 end record of an S-record file: the type, a byte count, a
// 16-bit address, the data (none in an end record) and a checksum, all in hexadecimal digits.

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace quorvel {

enum class NonHexAnswer { TreatAsZero, Abort };
// Asked once for every character of a record that is no hexadecimal digit; `lineNumber` counts
// the file's lines from 1.
using NonHexPrompt = std::function<NonHexAnswer(QChar character, int lineNumber)>;

struct S1Record {
    uint16_t address = 0;
    std::vector<uint8_t> data;
};

enum class S1Problem {
    None,
    Malformed,   // shorter than a record, its length does not match its byte count, or a
                 // character that is no hexadecimal digit where nobody can be asked
    BadChecksum, // the bytes do not add up to the record's checksum
    Aborted,     // the user chose to abort at a non-hexadecimal character
};

struct S1Parse {
    S1Problem problem = S1Problem::None;
    S1Record record;
    QString detail; // what is wrong, for Malformed and BadChecksum
};

// `line` starts with "S1" or "S9" and carries no line end or trailing blanks. The whole record is
// read and checked before any of it is used: a line whose length disagrees with its byte count
// would otherwise shift bytes to other addresses, and a corrupted digit would go into the unit's
// code unnoticed. A character the user agreed to read as 0 necessarily breaks the checksum, so
// the checksum is not held against a line where that happened. Without `onNonHex` such a
// character makes the record Malformed.
S1Parse parseRecordLine(QByteArrayView line, int lineNumber, const NonHexPrompt& onNonHex);

} // namespace quorvel
