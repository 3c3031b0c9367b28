// Archive files: the lines written while the unit sends its data, the checks on the blocks it
// sent, and reading a file back for a restore with every check the restore makes.

#include "FlashReplay.h"
#include "compiler/CompilerTestSupport.h"
#include "transfer/RestorePlan.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// One 64-byte block with every byte set to fill.
QByteArray block(int fill) {
    return QByteArray(64, char(fill));
}

// One archive text line: the address's high and low bytes in decimal, then each value followed by
// a comma; 0x6C40 gives "108,64," and then 64 times "7,".
QString line(int address, int values = 64, int fill = 7) {
    QString text = QString::number(address >> 8) + "," + QString::number(address & 0xFF) + ",";
    for (int i = 0; i < values; ++i)
        text += QString::number(fill) + ",";
    return text;
}

// Two sessions: the table's three addresses are the starts 0x6C00 and 0x6C40 and the next free
// address 0x6C80, with one block per session.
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

// Takes each message's code and its address from data bytes 4 and 5, high byte first.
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
    // The first line holds the session count and the table bytes in decimal, each followed by a
    // comma; "108,0" is 0x6C00.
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
    // With the sessions ending at 0x6CA0, the blocks 0x6C00 to 0x6C80 cover them exactly, so no
    // problem is reported.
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
        // Each problem ends with the line saying that no archive was written.
        const auto problem = checkArchiveBlocks(c.blocks, 0x6CA0);
        ASSERT_TRUE(problem) << c.message;
        EXPECT_EQ(*problem, QString(c.message) + "\nNo archive was written.");
    }
}

TEST(RestorePlan, AnArchiveReadsTheSameWhateverItsLineEnds) {
    // Two sessions ending at 0x6CB0: the blocks 0x6C00 to 0x6C80.
    const QStringList lines{"2,108,0,108,64,108,176,", line(0x6C00), line(0x6C40), line(0x6C80)};
    const QByteArray crLf = (lines.join("\r\n") + "\r\n").toLatin1();
    const RestoreRead reference = readArchiveForRestore(crLf, "a.QVk");
    ASSERT_TRUE(reference.archive) << qPrintable(reference.problem.text);
    EXPECT_EQ(reference.archive->blocks.size(), 3u);
    EXPECT_EQ(archiveDataEnd(*reference.archive), 0x6CC0);
    // LF only, CR only, and an extra blank line at the end all read as the same archive, which
    // writes back with CRLF line ends.
    for (const QString& same :
         {lines.join("\n"), lines.join("\r") + "\r", lines.join("\r\n") + "\r\n\r\n"}) {
        const RestoreRead r = readArchiveForRestore(same.toLatin1(), "a.QVk");
        ASSERT_TRUE(r.archive) << qPrintable(r.problem.text);
        EXPECT_EQ(archiveFileBytes(*r.archive), crLf);
    }
}

TEST(RestorePlan, EveryBrokenArchiveIsRefusedAtItsLine) {
    // Entries 0x6C00, 0x6C40 and the next free address 0x6CB0: three blocks of data.
    const QString head = "2,108,0,108,64,108,176,\r\n";
    const QString a = line(0x6C00) + "\r\n";
    const QString b = line(0x6C40) + "\r\n";
    const QString c = line(0x6C80) + "\r\n";
    // Most cases share this headline; only the session-count case replaces it.
    const QString corrupt = "Restore file a.QVk is corrupt.\nCannot restore sessions!";
    const QString tooMany =
        "Number of sessions in Restore file a.QVk is too large (>250).\nCannot restore sessions!";
    const struct {
        const char* name;
        QString file;
        int line;
        QString title;
        QString detail;
        QString text = {}; // when it is not the corrupt-file message
    } cases[] = {
        {"cut", head + a + b, 4, "Data block missing.",
         "the file ends where the block at 0x6C80 should be; the sessions need the blocks up to "
         "0x6CBF"},
        {"repeated line", head + a + a + b + c, 3, "Data address regressed.",
         "the block at 0x6C00 comes a second time"},
        {"going back", head + a + b + a, 4, "Data address regressed.",
         "the block at 0x6C00 comes after the block at 0x6C40"},
        {"below the area", head + line(0x6BC0) + "\r\n" + a + b + c, 2, "Data address too low.",
         "the block at 0x6BC0 lies below the session data area, which starts at 0x6C00"},
        {"a gap", head + a + c, 3, "Data block missing.",
         "the blocks from 0x6C40 up to the block at 0x6C80 are missing"},
        {"an extra block", head + a + b + c + line(0x6CC0), 5, "Data address too high.",
         "the block at 0x6CC0 lies beyond the end of the sessions at 0x6CC0 (the table's next "
         "free address 0x6CB0, rounded up to a whole block)"},
        {"beyond the area", head + line(0xEC00), 2, "Data address too high.",
         "the block at 0xEC00 lies beyond the session data area, which ends at 0xEBFF"},
        {"off a block", head + line(0x6C20), 2, "Data address not on 64 byte boundary.",
         "the block address 0x6C20 is not a multiple of 64"},
        {"a value of 300", head + a + line(0x6C40, 64, 300), 3, "Data value out of range.",
         "data value 1 is 300; a byte is 0 to 255"},
        {"a value that is no number", head + line(0x6C00, 64, 7).replace(",7,", ",1.5,"), 2,
         "Error reading data value.", "data value 1, \"1.5\", is not a whole number"},
        {"63 values", head + line(0x6C00, 63), 2, "Data string too short.",
         "it holds 63 data values, each ended by a comma, where a block holds 64"},
        {"a last value without its comma", head + line(0x6C00, 63) + "7", 2,
         "Data string too short.",
         "it holds 63 data values, each ended by a comma, where a block holds 64"},
        {"65 values", head + line(0x6C00, 65), 2, "Data string too long.",
         "it holds more than the 64 data values of a block"},
        {"no address", head + ",0,\r\n", 2, "Error reading data address.",
         "it does not start with a block address (two whole numbers from 0 to 255, each ended "
         "by a comma)"},
        {"an empty line", head + a + "\r\n" + b + c, 3, "Error reading data address.",
         "the line is empty"},
        {"an empty first line", "\r\n" + a, 1, "",
         "it does not start with the session count and a comma"},
        {"a count that is no number", "x," + a, 1, "",
         "the session count \"x\" is not a whole number"},
        {"a short table", "2,108,0,108,\r\n", 1, "",
         "it holds 3 table values where the session count 2 calls for 6"},
        {"a long table", "1,108,0,108,64,108,128,\r\n" + a, 1, "",
         "it holds 6 table values where the session count 1 calls for 4"},
        {"a table without its last comma", "1,108,0,108,64\r\n" + a, 1, "",
         "its last value, \"64\", has no comma after it"},
        {"a table value of 256", "1,108,0,256,64,\r\n" + a, 1, "",
         "table value 3, \"256\", is not a whole number from 0 to 255"},
        {"an end outside the area", "1,108,0,236,0,\r\n", 1, "",
         "the table's next free address 0xEC00 lies outside the session data area (0x6C00 to "
         "0xEBFF)"},
        {"starts out of order", "2,108,64,108,0,108,176,\r\n" + a + b + c, 1, "",
         "the table gives session 2 the start 0x6C00, outside 0x6C40 to 0x6CB0 (after the "
         "session before, up to the next free address)"},
        {"too many sessions", "251," + QString("1,").repeated(504) + "\r\n", 1, "",
         "it gives 251 sessions", tooMany},
        {"an empty file", "", 1, "", "the file is empty"},
    };
    for (const auto& c : cases) {
        const RestoreRead r = readArchiveForRestore(c.file.toLatin1(), "a.QVk");
        EXPECT_FALSE(r.archive) << c.name;
        EXPECT_EQ(r.problem.line, c.line) << c.name;
        EXPECT_EQ(r.problem.title, c.title) << c.name;
        const QString text = (c.text.isEmpty() ? corrupt : c.text) + "\nline " +
                             QString::number(c.line) + ": " + c.detail;
        EXPECT_EQ(r.problem.text, text) << c.name << "\n" << qPrintable(r.problem.text);
    }
}

// The order: erase the table page at 0xEC00 first, then erase each 512-byte data page before its
// first block, and program the table last. 0x6C00 and 0x6C40 share one page, while 0x6E00 starts
// the next.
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
    // The six table bytes are padded to a whole block with 0xFF.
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
        // 31 sessions fill the first block exactly, so the second holds only 0xFF.
        if (c.sessions == 31) {
            EXPECT_EQ(table.mid(64), QByteArray(64, char(0xFF)));
        }
    }
}

TEST(RestorePlan, AStoppedRestoreLeavesAnEmptyTableOrTheWholeOne) {
    // 40 sessions of one block each: the table takes two blocks, the first written last.
    Archive a;
    a.sessions = 40;
    for (int s = 0; s <= 40; ++s) {
        a.table.append(char((0x6C00 + 64 * s) >> 8));
        a.table.append(char((0x6C00 + 64 * s) & 0xFF));
        if (s < 40) a.blocks.push_back({0x6C00 + 64 * s, block(s)});
    }
    const auto messages = restoreMessages(a);
    const auto ops = opcodes(messages);
    EXPECT_EQ(ops.back().address, 0xEC00);
    EXPECT_EQ(ops[ops.size() - 2].address, 0xEC40);
    // Replays every prefix of the messages, from none to all, into a flash that starts with an
    // older two-entry table.
    for (size_t sent = 0; sent <= messages.size(); ++sent) {
        UnitFlash flash = test::flashWithTable({0x6C00, 0x6D00});
        ASSERT_TRUE(test::replayMessages(flash, messages, sent)) << sent;
        const auto table = flash.sessionTable();
        // After a partial replay the table reads empty, because the table page was erased first
        // and its first block is written last; with sent 0 the old table still stands and is not
        // checked.
        if (sent == messages.size()) {
            EXPECT_EQ(table.size(), 41u);
        } else if (sent > 0) {
            EXPECT_TRUE(table.empty()) << sent << " messages: " << table.size() << " entries";
        }
    }
}
