/*
 * Proves an archive file line by line before a restore may use it. readArchiveForRestore drops
 * trailing blank lines and hands the first line to readTableLine, which fills the Archive's
 * session count and table bytes and checks the table's addresses. Each further line is then read
 * as one data block. checkBlockAddress demands that each block is exactly the next 64-byte block
 * from the start of the data area, and blockLineProblem turns a bad block line into text. The
 * first failing check ends the read with a refusal naming the file line; only a file with every
 * block up to archiveDataEnd yields an Archive.
 */
#include "transfer/ArchiveRead.h"

#include "platform/HexText.h"
#include "platform/TextLines.h"
#include "transfer/FlashMap.h"

namespace quorvel {

using namespace flashmap;

namespace {

// The last 64-byte block that still ends below the session table: 0xEC00 - 64 = 0xEBC0.
constexpr int HighestBlockAddress = SessionTableAddress - MessageDataBytes;

QString corruptText(const QString& fileTitle) {
    return "Restore file " + fileTitle + " is corrupt.\nCannot restore sessions!";
}

// A refusal carries no archive; the detail goes under the restore's own message with its line
// number, and `title` stays empty for checks of the table line.
RestoreRead refused(const QString& text, int line, const QString& detail,
                    const QString& title = {}) {
    return RestoreRead{std::nullopt,
                       {text + "\nline " + QString::number(line) + ": " + detail, title, line}};
}

QString quoted(QByteArrayView text) {
    return "\"" + QString::fromLatin1(text.trimmed()) + "\"";
}

// The entries a table's bytes hold: each session's start, then the next free address.
std::vector<int> tableEntries(const QByteArray& table) {
    // Entries are big-endian byte pairs: bytes 0x6C and 0x40 make 0x6C40. An odd last byte is left
    // out.
    std::vector<int> entries;
    for (qsizetype i = 0; i + 1 < table.size(); i += 2)
        entries.push_back(uint8_t(table[i]) * 256 + uint8_t(table[i + 1]));
    return entries;
}

// Line 1: the session count n, the 2n + 2 table bytes, and a table that describes sessions
// inside the data area. Nothing when it holds.
std::optional<RestoreRead> readTableLine(QByteArrayView line, const QString& fileTitle,
                                         Archive& archive) {
    const QString corrupt = corruptText(fileTitle);
    const ArchiveFields fields = archiveFields(line);
    if (fields.values.isEmpty())
        return refused(corrupt, 1, "it does not start with the session count and a comma");
    // The count must be a whole number no larger than MaxSessions before the table size is derived
    // from it.
    const auto n = archiveNumber(fields.values[0]);
    if (!n)
        return refused(corrupt, 1,
                       "the session count " + quoted(fields.values[0]) + " is not a whole number");
    if (*n > MaxSessions)
        return refused("Number of sessions in Restore file " + fileTitle +
                           " is too large (>250).\nCannot restore sessions!",
                       1, "it gives " + QString::number(*n) + " sessions");
    // Each of the n session starts and the next free address takes two bytes, so n = 3 calls for 8
    // table values.
    const int tableBytes = 2 * *n + 2;
    // Every value, the last one included, must be ended by a comma, so any text after the last
    // comma is a value without one.
    if (!fields.rest.trimmed().isEmpty())
        return refused(corrupt, 1,
                       "its last value, " + quoted(fields.rest) + ", has no comma after it");
    const int given = int(fields.values.size()) - 1;
    if (given != tableBytes)
        return refused(corrupt, 1,
                       "it holds " + QString::number(given) + " table values where the session " +
                           "count " + QString::number(*n) + " calls for " +
                           QString::number(tableBytes));
    // The archive is filled while it is read; on a refusal the caller returns the refusal and the
    // partly filled archive is dropped.
    archive.sessions = *n;
    for (int i = 1; i <= tableBytes; ++i) {
        const auto b = archiveNumber(fields.values[i]);
        if (!b || *b > 255)
            return refused(corrupt, 1,
                           "table value " + QString::number(i) + ", " + quoted(fields.values[i]) +
                               ", is not a whole number from 0 to 255");
        archive.table.append(char(*b));
    }

    const std::vector<int> entries = tableEntries(archive.table);
    // The last entry is the next free address, and it must lie in the data area: from 0x6C00 up
    // to, but not including, 0xEC00.
    const int nextFree = entries.back();
    if (nextFree < SessionDataStart || nextFree >= SessionTableAddress)
        return refused(corrupt, 1,
                       "the table's next free address " + hexAddress(nextFree) +
                           " lies outside the session data area (0x6C00 to 0xEBFF)");
    // Starts may not go down but may equal the one before, so a session can be empty. The first
    // may not lie below the data area, and none may lie beyond the next free address. Example:
    // starts 0x6C00, 0x6C80, 0x6C80 with next free 0x7000 pass, while 0x6C80 followed by 0x6C40
    // fails at session 2.
    int previous = SessionDataStart;
    for (int s = 0; s < *n; ++s) {
        const int start = entries[size_t(s)];
        if (start < previous || start > nextFree)
            return refused(corrupt, 1,
                           "the table gives session " + QString::number(s + 1) + " the start " +
                               hexAddress(start) + ", outside " + hexAddress(previous) + " to " +
                               hexAddress(nextFree) +
                               " (after the session before, up to the next free address)");
        previous = start;
    }
    return std::nullopt;
}

// Sets `title` only when it returns a detail. Address is checked by the caller before this, and
// None means the line is sound, so both give an empty string.
QString blockLineProblem(const BlockLineRead& read, QString* title) {
    using Problem = BlockLineRead::Problem;
    switch (read.problem) {
    case Problem::TooShort:
        *title = "Data string too short.";
        return "it holds " + QString::number(read.dataValues) +
               " data values, each ended by a comma, where a block holds 64";
    case Problem::NotANumber:
        *title = "Error reading data value.";
        return "data value " + QString::number(read.badValue) + ", \"" + read.badText +
               "\", is not a whole number";
    case Problem::OutOfRange:
        *title = "Data value out of range.";
        return "data value " + QString::number(read.badValue) + " is " + read.badText +
               "; a byte is 0 to 255";
    case Problem::TooLong:
        *title = "Data string too long.";
        return "it holds more than the 64 data values of a block";
    case Problem::Address:
    case Problem::None:
        break;
    }
    return {};
}

// Where a data line's block address stands against the block the file needs next. Nothing when
// it is that block.
std::optional<RestoreRead> checkBlockAddress(int address, int expected, int dataEnd, int nextFree,
                                             const QString& corrupt, int line) {
    const QString at = "the block at " + hexAddress(address);
    // Alignment and the area's bounds are checked first, then the order against `expected`. A
    // repeat is told apart from an older block: with expected 0x6C80, a block at 0x6C40 comes a
    // second time, while 0x6C00 comes after 0x6C40.
    if (address % MessageDataBytes != 0)
        return refused(corrupt, line,
                       "the block address " + hexAddress(address) + " is not a multiple of 64",
                       "Data address not on 64 byte boundary.");
    if (address < SessionDataStart)
        return refused(corrupt, line,
                       at + " lies below the session data area, which starts at 0x6C00",
                       "Data address too low.");
    if (address > HighestBlockAddress)
        return refused(corrupt, line,
                       at + " lies beyond the session data area, which ends at 0xEBFF",
                       "Data address too high.");
    if (address < expected)
        return refused(corrupt, line,
                       address == expected - MessageDataBytes
                           ? at + " comes a second time"
                           : at + " comes after the block at " +
                                 hexAddress(expected - MessageDataBytes),
                       "Data address regressed.");
    // This runs before the gap check, so a block past the table's data is named too high rather
    // than a gap. With next free 0x6C41, dataEnd is 0x6C80, and a block at 0x6CC0 is refused here.
    if (address >= dataEnd)
        return refused(corrupt, line,
                       at + " lies beyond the end of the sessions at " + hexAddress(dataEnd) +
                           " (the table's next free address " + hexAddress(nextFree) +
                           ", rounded up to a whole block)",
                       "Data address too high.");
    // Whatever passes every check is exactly `expected`.
    if (address > expected)
        return refused(corrupt, line,
                       "the blocks from " + hexAddress(expected) + " up to " + at + " are missing",
                       "Data block missing.");
    return std::nullopt;
}

} // namespace

// An empty table needs no data. Otherwise the next free address is rounded up: 0x6C41 becomes
// 0x6C80, so the blocks at 0x6C00 and 0x6C40 are needed.
int archiveDataEnd(const Archive& archive) {
    const std::vector<int> entries = tableEntries(archive.table);
    if (entries.empty()) return SessionDataStart;
    return roundUp(entries.back(), MessageDataBytes);
}

RestoreRead readArchiveForRestore(const QByteArray& fileBytes, const QString& fileTitle) {
    std::vector<TextLine> lines = splitTextLines(fileBytes);
    // Blank lines at the very end are only line ends an editor left behind.
    while (!lines.empty() && lines.back().text.trimmed().isEmpty())
        lines.pop_back();
    const QString corrupt = corruptText(fileTitle);
    // Once trailing blank lines are dropped, a file of nothing but blank lines counts as empty.
    if (lines.empty()) return refused(corrupt, 1, "the file is empty");

    Archive archive;
    // The table line is proved first, because the data checks rely on its next free address and
    // its data end.
    if (auto refusal = readTableLine(lines[0].text, fileTitle, archive)) return *refusal;
    const int nextFree = tableEntries(archive.table).back();
    const int dataEnd = archiveDataEnd(archive);

    int expected = SessionDataStart;
    for (size_t l = 1; l < lines.size(); ++l) {
        const int lineNumber = int(l) + 1;
        const BlockLineRead read = readArchiveBlockLine(lines[l].text);
        // A line without a readable address, a blank line inside the file included, is refused
        // before any other check.
        if (read.problem == BlockLineRead::Problem::Address)
            return refused(corrupt, lineNumber,
                           lines[l].text.trimmed().isEmpty()
                               ? QString("the line is empty")
                               : "it does not start with a block address (two whole numbers from "
                                 "0 to 255, each ended by a comma)",
                           "Error reading data address.");
        // The address is checked before the data values, so a misplaced block is reported by its
        // place even when its data is also bad.
        if (auto refusal = checkBlockAddress(read.block.address, expected, dataEnd, nextFree,
                                             corrupt, lineNumber))
            return *refusal;
        QString title;
        const QString problem = blockLineProblem(read, &title);
        if (!problem.isEmpty()) return refused(corrupt, lineNumber, problem, title);
        archive.blocks.push_back(read.block);
        expected += MessageDataBytes;
    }
    // Blocks missing at the end are charged to the line after the last one. A table with no
    // sessions and next free 0x6C00 gives dataEnd 0x6C00: no data lines are needed, and any that
    // are given are refused as too high.
    if (expected < dataEnd)
        return refused(corrupt, int(lines.size()) + 1,
                       "the file ends where the block at " + hexAddress(expected) +
                           " should be; the sessions need the blocks up to " +
                           hexAddress(dataEnd - 1),
                       "Data block missing.");
    return RestoreRead{archive, {}};
}

} // namespace quorvel
