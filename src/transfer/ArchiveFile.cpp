/*
 * Writes archive text and reads it back line by line. archiveFields splits a line at its commas,
 * and archiveNumber turns one field into a bounded number. readArchiveBlockLine combines the two
 * to check a block line and report its first problem, and parseArchiveBlockLines keeps the
 * readable lines at the start of a file. checkArchiveBlocks then compares the block sequence with
 * the next free address and writes the message shown to the user.
 */
#include "transfer/ArchiveFile.h"

#include "platform/HexText.h"
#include "platform/TextLines.h"
#include "transfer/FlashMap.h"

#include <algorithm>

namespace quorvel {

using namespace flashmap;

QString archiveBlockLine(const ArchiveBlock& block) {
    // Example: address 6720 is written as "26,64,".
    QString line =
        QString::number(block.address >> 8) + "," + QString::number(block.address & 0xFF) + ",";
    for (char b : block.data)
        line += QString::number(uint8_t(b)) + ",";
    return line;
}

QByteArray archiveFileBytes(const Archive& archive) {
    // Every value is followed by its comma, the last one included.
    QString text = QString::number(archive.sessions) + ",";
    for (char b : archive.table)
        text += QString::number(uint8_t(b)) + ",";
    text += "\r\n";
    for (const ArchiveBlock& block : archive.blocks)
        text += archiveBlockLine(block) + "\r\n";
    // The text holds only digits, commas, CR and LF, so Latin-1 loses nothing.
    return text.toLatin1();
}

ArchiveFields archiveFields(QByteArrayView line) {
    ArchiveFields fields;
    qsizetype start = 0;
    // A line with no comma gives no values, and the whole line becomes the rest.
    for (qsizetype comma = line.indexOf(','); comma >= 0; comma = line.indexOf(',', start)) {
        fields.values.append(line.sliced(start, comma - start));
        start = comma + 1;
    }
    fields.rest = line.sliced(start);
    return fields;
}

std::optional<int> archiveNumber(QByteArrayView field) {
    field = field.trimmed();
    if (field.isEmpty()) return std::nullopt;
    // Example: "99999999" is capped at 1 << 20 and is then rejected by callers as above 255.
    constexpr int Enough = 1 << 20; // far beyond any byte; keeps long digit runs from overflowing
    int value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        value = std::min(value * 10 + (c - '0'), Enough);
    }
    return value;
}

BlockLineRead readArchiveBlockLine(QByteArrayView line) {
    BlockLineRead read;
    const ArchiveFields fields = archiveFields(line);
    const auto byteAt = [&](int i) -> std::optional<int> {
        // A missing field is treated like an unreadable one.
        const auto v = i < fields.values.size() ? archiveNumber(fields.values[i]) : std::nullopt;
        return v && *v <= 255 ? v : std::nullopt;
    };
    const auto high = byteAt(0);
    const auto low = byteAt(1);
    if (!high || !low) {
        read.problem = BlockLineRead::Problem::Address;
        return read;
    }
    read.block.address = *high * 256 + *low;
    read.dataValues = int(fields.values.size()) - 2;
    // Only the first 64 values are checked. Extra values are only counted in dataValues, and lead
    // to TooLong below.
    for (int i = 0; i < std::min(read.dataValues, MessageDataBytes); ++i) {
        const QByteArrayView text = fields.values[2 + i];
        const auto v = archiveNumber(text);
        if (!v || *v > 255) {
            read.problem =
                v ? BlockLineRead::Problem::OutOfRange : BlockLineRead::Problem::NotANumber;
            // Example: a bad first data field (field 3 of the line) gives a badValue of 1.
            read.badValue = i + 1;
            read.badText = QString::fromLatin1(text.trimmed());
            return read;
        }
        read.block.data.append(char(*v));
    }
    // Text after the last comma, such as a final value missing its comma, also counts as too long.
    if (read.dataValues < MessageDataBytes)
        read.problem = BlockLineRead::Problem::TooShort;
    else if (read.dataValues > MessageDataBytes || !fields.rest.trimmed().isEmpty())
        read.problem = BlockLineRead::Problem::TooLong;
    return read;
}

std::vector<ArchiveBlock> parseArchiveBlockLines(const QByteArray& text) {
    std::vector<ArchiveBlock> blocks;
    for (const TextLine& line : splitTextLines(text)) {
        // Blank lines are skipped and do not end the list.
        if (line.text.trimmed().isEmpty()) continue;
        const BlockLineRead read = readArchiveBlockLine(line.text);
        if (read.problem != BlockLineRead::Problem::None) break;
        blocks.push_back(read.block);
    }
    return blocks;
}

std::optional<QString> checkArchiveBlocks(const std::vector<ArchiveBlock>& blocks,
                                          int nextFreeAddress) {
    const QString noArchive = "\nNo archive was written.";
    int expected = SessionDataStart;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const int a = blocks[i].address;
        // A block is accepted only at the expected address and below the next free address; the
        // expected address then moves 64 ahead.
        if (a == expected && expected < nextFreeAddress) {
            expected += MessageDataBytes;
            continue;
        }
        // An aligned address inside the data area that was already passed is a repeat.
        if (a < expected && a >= SessionDataStart && (a - SessionDataStart) % MessageDataBytes == 0)
            return "The unit sent the block at " + hexAddress(a) + " twice." + noArchive;
        if (a >= nextFreeAddress)
            return "The unit sent a block at " + hexAddress(a) +
                   ", beyond the end of its sessions." + noArchive;
        // If the expected block shows up later, the order was wrong; if not, it was never sent.
        const bool comesLater =
            std::any_of(blocks.begin() + long(i) + 1, blocks.end(),
                        [&](const ArchiveBlock& b) { return b.address == expected; });
        if (comesLater)
            return "The unit sent the block at " + hexAddress(a) + " out of order." + noArchive;
        return "The archive is incomplete: the unit did not send the block at " +
               hexAddress(expected) + "." + noArchive;
    }
    // Every block given was in order, but the list stopped before the next free address.
    if (expected < nextFreeAddress)
        return "The archive is incomplete: the unit did not send the block at " +
               hexAddress(expected) + "." + noArchive;
    return std::nullopt;
}

} // namespace quorvel
