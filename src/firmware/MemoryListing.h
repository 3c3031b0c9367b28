#pragma once
// The hexadecimal listing of the unit's memory blocks, as the code-memory dump file
// "GB60upload.QVL" holds them and the read-out panel shows them. A block of 64 bytes at 0x2A00:
//
//   2A00 : 01 02 ... 20            (32 bytes)
//          21 22 ... 40            (32 bytes, under the first)
//
// and a block of erased memory (every byte 0xFF) as the one short line "2A40 : FF ...".

#include <QByteArray>
#include <QDate>
#include <QString>

namespace quorvel {

// The block's bytes, each as two upper-case hexadecimal digits, after its four-digit address.
// Every line ends with CR LF.
QString memoryBlockListing(int address, const QByteArray& data);

// The dump file's first line: "Quorvel upload.", spaces up to column 29, the date and time.
QString dumpHeaderLine(const QDate& date, float timeOfDay);

} // namespace quorvel
