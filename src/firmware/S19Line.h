#pragma once
// Reading one S1 data record ("S1", byte count, 16-bit address, data, checksum; all in
// hexadecimal digits) of an S-record file.

#include <QByteArrayView>
#include <QChar>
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
    Malformed,   // shorter than a record, or its length does not match its byte count
    BadChecksum, // the bytes do not add up to the record's checksum
    Aborted,     // the user chose to abort at a non-hexadecimal character
};

struct S1Parse {
    S1Problem problem = S1Problem::None;
    S1Record record;
};

// `line` starts with "S1" and carries no line end or trailing blanks. The whole record is read and
// checked before any of it is used: a line whose length disagrees with its byte count would
// otherwise shift bytes to other addresses, and a corrupted digit would go into the unit's code
// unnoticed. A character the user agreed to read as 0 necessarily breaks the checksum, so the
// checksum is not held against a line where that happened.
S1Parse parseS1Line(QByteArrayView line, int lineNumber, const NonHexPrompt& onNonHex);

} // namespace quorvel
