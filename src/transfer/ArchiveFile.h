#pragma once
// Archive files (".QVk"): a copy of the unit's session address table and data area as text of
// comma-terminated decimal numbers. Line 1 holds the session count n and the 2n + 2 table bytes;
// each further line one 64-byte block of the data area: address high and low byte, then the data.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace quorvel {

struct ArchiveBlock {
    int address = 0;
    QByteArray data; // 64 bytes
};

struct Archive {
    int sessions = 0;
    QByteArray table; // 2n + 2 bytes, entries high byte first
    std::vector<ArchiveBlock> blocks;
};

// One archive line (without its line end): the block's address bytes, then its data.
QString archiveBlockLine(const ArchiveBlock& block);
// The whole file, lines ended with CR LF.
QByteArray archiveFileBytes(const Archive& archive);

// The values of one archive line: the texts before each ",", and what follows the last "," (blank
// in a well-formed line, where every value ends with its comma).
struct ArchiveFields {
    QList<QByteArrayView> values;
    QByteArrayView rest;
};
ArchiveFields archiveFields(QByteArrayView line);

// A value as archives hold it: a whole decimal number, blanks around it allowed. Nothing for any
// other text, so that a damaged digit is never read as some other number.
std::optional<int> archiveNumber(QByteArrayView field);

// One block line read in full: its two address values and exactly 64 data values of 0 to 255.
struct BlockLineRead {
    enum class Problem { None, Address, TooShort, NotANumber, OutOfRange, TooLong };
    Problem problem = Problem::None;
    ArchiveBlock block; // the address is known unless the problem is Address
    int dataValues = 0; // the data values the line holds
    int badValue = 0;   // the first bad data value, counted from 1
    QString badText;    // as it stands in the line
};
BlockLineRead readArchiveBlockLine(QByteArrayView line);

// The block lines as written while the unit sent them; a line that cannot be read ends the list.
std::vector<ArchiveBlock> parseArchiveBlockLines(const QByteArray& text);

// The unit must send every 64-byte block from the start of the data area up to its next free
// address, once each and in order. Nothing when it did; otherwise what went wrong.
std::optional<QString> checkArchiveBlocks(const std::vector<ArchiveBlock>& blocks,
                                          int nextFreeAddress);

} // namespace quorvel
