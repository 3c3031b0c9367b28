#include "transfer/ArchiveFile.h"

#include "transfer/FlashMap.h"

#include <QStringList>
#include <algorithm>

namespace quorvel {

using namespace flashmap;

namespace {

QString hexAddress(int address) {
    return QString("0x%1").arg(address, 4, 16, QChar('0')).toUpper().replace("0X", "0x");
}

} // namespace

QString archiveBlockLine(const ArchiveBlock& block) {
    QString line =
        QString::number(block.address >> 8) + "," + QString::number(block.address & 0xFF) + ",";
    for (char b : block.data)
        line += QString::number(uint8_t(b)) + ",";
    return line;
}

QByteArray archiveFileBytes(const Archive& archive) {
    QString text = QString::number(archive.sessions) + ",";
    for (char b : archive.table)
        text += QString::number(uint8_t(b)) + ",";
    text += "\r\n";
    for (const ArchiveBlock& block : archive.blocks)
        text += archiveBlockLine(block) + "\r\n";
    return text.toLatin1();
}

std::vector<ArchiveBlock> parseArchiveBlockLines(const QByteArray& text) {
    std::vector<ArchiveBlock> blocks;
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty()) continue;
        QList<QByteArray> values = line.split(',');
        if (values.size() < 2 + MessageDataBytes) break;
        bool ok = true;
        auto value = [&](int i) {
            bool good = false;
            const int v = values[i].toInt(&good);
            ok = ok && good && v >= 0 && v <= 255;
            return v;
        };
        ArchiveBlock block;
        block.address = value(0) * 256 + value(1);
        for (int i = 0; i < MessageDataBytes; ++i)
            block.data.append(char(value(2 + i)));
        if (!ok) break;
        blocks.push_back(block);
    }
    return blocks;
}

std::optional<QString> checkArchiveBlocks(const std::vector<ArchiveBlock>& blocks,
                                          int nextFreeAddress) {
    const QString noArchive = "\nNo archive was written.";
    int expected = SessionDataStart;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const int a = blocks[i].address;
        if (a == expected && expected < nextFreeAddress) {
            expected += MessageDataBytes;
            continue;
        }
        if (a < expected && a >= SessionDataStart && (a - SessionDataStart) % MessageDataBytes == 0)
            return "The unit sent the block at " + hexAddress(a) + " twice." + noArchive;
        if (a >= nextFreeAddress)
            return "The unit sent a block at " + hexAddress(a) +
                   ", beyond the end of its sessions." + noArchive;
        const bool comesLater =
            std::any_of(blocks.begin() + long(i) + 1, blocks.end(),
                        [&](const ArchiveBlock& b) { return b.address == expected; });
        if (comesLater)
            return "The unit sent the block at " + hexAddress(a) + " out of order." + noArchive;
        return "The archive is incomplete: the unit did not send the block at " +
               hexAddress(expected) + "." + noArchive;
    }
    if (expected < nextFreeAddress)
        return "The archive is incomplete: the unit did not send the block at " +
               hexAddress(expected) + "." + noArchive;
    return std::nullopt;
}

} // namespace quorvel
