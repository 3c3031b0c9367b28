// Archive files: the lines written while the unit sends its data, the checks on the blocks it
// sent, and reading a file back for a restore with every check the restore makes.

#include "compiler/CompilerTestSupport.h"
#include "transfer/RestorePlan.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

QByteArray block(int fill) {
    return QByteArray(64, char(fill));
}

QString line(int address, int values = 64, int fill = 7) {
    QString text = QString::number(address >> 8) + "," + QString::number(address & 0xFF) + ",";
    for (int i = 0; i < values; ++i)
        text += QString::number(fill) + ",";
    return text;
}

Archive twoSessions() {
    Archive a;
    a.sessions = 2;
    a.table = test::hex("6C 00 6C 40 6C 80");
    a.blocks = {{0x6C00, block(1)}, {0x6C40, block(2)}};
    return a;
}

struct Opcode {
    uint8_t code;
    int address;
};

std::vector<Opcode> opcodes(const std::vector<MessageRecord>& messages) {
    std::vector<Opcode> out;
    for (const auto& m : messages)
        out.push_back({m.code(), m.data[4] * 256 + m.data[5]});
    return out;
}

} // namespace

TEST(ArchiveFile, WrittenLinesReadBackAsTheSameArchive) {
    const Archive a = twoSessions();
    const QByteArray bytes = archiveFileBytes(a);
    EXPECT_TRUE(bytes.startsWith("2,108,0,108,64,108,128,\r\n108,0,1,1,"));
    const RestoreRead r = readArchiveForRestore(bytes, "a.QVk");
    ASSERT_TRUE(r.archive);
    EXPECT_EQ(r.archive->sessions, 2);
    EXPECT_EQ(r.archive->table, a.table);
    ASSERT_EQ(r.archive->blocks.size(), 2u);
    EXPECT_EQ(r.archive->blocks[1].address, 0x6C40);
    EXPECT_EQ(r.archive->blocks[1].data, block(2));
    // The block lines alone, as the link writes them while the unit sends.
    const auto blocks = parseArchiveBlockLines(bytes.mid(bytes.indexOf('\n') + 1));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].data, block(1));
}

TEST(ArchiveFile, TheUnitMustSendEveryBlockOnceAndInOrder) {
    auto at = [](std::initializer_list<int> addresses) {
        std::vector<ArchiveBlock> blocks;
        for (int a : addresses)
            blocks.push_back({a, block(0)});
        return blocks;
    };
    EXPECT_FALSE(checkArchiveBlocks(at({0x6C00, 0x6C40, 0x6C80}), 0x6CA0));
    const struct {
        std::vector<ArchiveBlock> blocks;
        const char* message;
    } cases[] = {
        {at({0x6C00, 0x6C80}),
         "The archive is incomplete: the unit did not send the block at 0x6C40."},
        {at({0x6C00, 0x6C40}),
         "The archive is incomplete: the unit did not send the block at 0x6C80."},
        {at({0x6C00, 0x6C00, 0x6C40, 0x6C80}), "The unit sent the block at 0x6C00 twice."},
        {at({0x6C00, 0x6C80, 0x6C40}), "The unit sent the block at 0x6C80 out of order."},
        {at({0x6C00, 0x6C40, 0x6C80, 0x6CC0}),
         "The unit sent a block at 0x6CC0, beyond the end of its sessions."},
    };
    for (const auto& c : cases) {
        const auto problem = checkArchiveBlocks(c.blocks, 0x6CA0);
        ASSERT_TRUE(problem) << c.message;
        EXPECT_EQ(*problem, QString(c.message) + "\nNo archive was written.");
    }
}

TEST(RestorePlan, EveryCheckOfTheFileHasItsMessage) {
    const QString head = "2,108,0,108,64,108,128,\n";
    const QString corrupt = "Restore file a.QVk is corrupt.\nCannot restore sessions!";
    const struct {
        QString file;
        QString text;
        QString title;
    } cases[] = {
        {"\n" + line(0x6C00), corrupt, ""},
        {"2,108,0,108,\n", corrupt, ""},
        {"251," + QString("1,").repeated(504) + "\n",
         "Number of sessions in Restore file a.QVk is too large (>250).\nCannot restore sessions!",
         ""},
        {head + ",0,\n", corrupt, "Error reading data address."},
        {head + line(0x6C20), corrupt, "Data address not on 64 byte boundary."},
        {head + line(0x6C40) + "\n" + line(0x6C00), corrupt, "Data address regressed."},
        {head + line(0xEC00), corrupt, "Data address too high."},
        {head + line(0x6C00, 63), corrupt, "Data string too short."},
        {head + line(0x6C00, 64, 256), corrupt, "Data string too short."},
    };
    for (const auto& c : cases) {
        const RestoreRead r = readArchiveForRestore(c.file.toLatin1(), "a.QVk");
        EXPECT_FALSE(r.archive) << qPrintable(c.file.left(40));
        EXPECT_EQ(r.problem.text, c.text) << qPrintable(c.file.left(40));
        EXPECT_EQ(r.problem.title, c.title) << qPrintable(c.file.left(40));
    }
    // 65 values: the 64 data bytes are there, the extra one is left alone.
    EXPECT_TRUE(readArchiveForRestore((head + line(0x6C00, 65)).toLatin1(), "a.QVk").archive);
}

TEST(RestorePlan, MessagesEraseTheTableWriteTheDataPageByPageAndTheTableLast) {
    Archive a = twoSessions();
    a.blocks.push_back({0x6E00, block(3)});
    const auto ops = opcodes(restoreMessages(a));
    const std::vector<std::pair<int, int>> expected = {
        {0x34, 0xEC00}, {0x34, 0x6C00}, {0x35, 0x6C00}, {0x35, 0x6C40},
        {0x34, 0x6E00}, {0x35, 0x6E00}, {0x35, 0xEC00}};
    ASSERT_EQ(ops.size(), expected.size());
    for (size_t i = 0; i < ops.size(); ++i) {
        EXPECT_EQ(ops[i].code, expected[i].first) << i;
        EXPECT_EQ(ops[i].address, expected[i].second) << i;
    }
    const auto table = restoreTableBytes(a);
    EXPECT_EQ(table.size(), 64);
    EXPECT_EQ(table.left(6), a.table);
    EXPECT_EQ(table.mid(6), QByteArray(58, char(0xFF)));
}

TEST(RestorePlan, TableBlocksFollowTheSessionCount) {
    const struct {
        int sessions;
        int blocks;
    } cases[] = {{2, 1}, {31, 2}, {250, 8}};
    for (const auto& c : cases) {
        Archive a;
        a.sessions = c.sessions;
        a.table = QByteArray(2 * c.sessions + 2, char(0x6C));
        const QByteArray table = restoreTableBytes(a);
        EXPECT_EQ(table.size(), 64 * c.blocks) << c.sessions;
        if (c.sessions == 31) {
            EXPECT_EQ(table.mid(64), QByteArray(64, char(0xFF)));
        }
    }
}
