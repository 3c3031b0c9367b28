// The order in which an upload's messages reach the unit, carried out on a simulated flash: what
// the unit's session table says if the upload stops after any one of them.

#include "transfer/UploadMessages.h"

#include "FlashReplay.h"
#include "TransferTestSupport.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Builds the whole send order from the three message groups: the erase-table messages, then every
// data block's messages block by block, then the table messages. Each replayed prefix below is cut
// from this order.
std::vector<MessageRecord> allOf(const UploadMessages& m) {
    std::vector<MessageRecord> all = m.eraseTable;
    for (const auto& block : m.blocks)
        all.insert(all.end(), block.begin(), block.end());
    all.insert(all.end(), m.table.begin(), m.table.end());
    return all;
}

// Bytes 4 and 5 hold the target address, high byte first. For example, 0xEC and 0x40 give 0xEC *
// 256 + 0x40 = 0xEC40.
int addressOf(const MessageRecord& m) {
    return m.data[4] * 256 + m.data[5];
}

} // namespace

TEST(UploadMessages, TheFirstTableBlockOfAFortySessionUploadIsWrittenLast) {
    test::UploadBuilderRig b;
    const QString one = test::writeSessionOfSize(b.app, "one", 100);
    const auto r = b.build(QStringList(40, one));
    ASSERT_EQ(r.outcome, UploadBuildResult::Outcome::Built);
    ASSERT_EQ(r.plan.tableEntries.size(), 41u);
    const UploadMessages m = uploadMessages(r.plan, true);
    ASSERT_EQ(m.table.size(), 2u);
    // The second block (entries 32 to 40) first, then the block at 0xEC00 with entries 0 to 31.
    EXPECT_EQ(addressOf(m.table[0]), 0xEC40);
    // There are 41 entries of 2 bytes each: 32 entries fill the first block's 64 bytes (0xEC40 -
    // 0xEC00 = 64), and the remaining 9 make 18 bytes here, plus 7 more bytes.
    EXPECT_EQ(m.table[0].length(), 7 + 2 * 9);
    EXPECT_EQ(addressOf(m.table[1]), 0xEC00);
    // The 64 bytes from offset 5 of the block at 0xEC00 must equal the first 32 encoded entries.
    EXPECT_EQ(m.table[1].bytes().mid(5, 64), tableEntryBytes(r.plan.tableEntries).left(64));
}

TEST(UploadMessages, AStoppedUploadLeavesTheOldTableOrAnEmptyOneNeverAWrongOne) {
    // Each stored table lists session starts, and its last entry is the next free address. The
    // third case's table ends at 0x7050 instead of 0x7080.
    const std::vector<int> aligned{0x6C00, 0x6D00, 0x6E80, 0x7080};
    const std::vector<int> unaligned{0x6C00, 0x6D00, 0x6E80, 0x7050};
    const struct {
        const char* name;
        std::vector<int> stored;
        bool append;
        bool eraseTable;
    } cases[] = {
        {"overwrite", aligned, false, true},
        {"append", aligned, true, false},
        {"append above a next free address off a block", unaligned, true, false},
    };
    for (const auto& c : cases) {
        test::UploadBuilderRig b;
        const QString one = test::writeSessionOfSize(b.app, "one", 100);
        // The session count is one less than the number of entries: 4 entries give 3 sessions.
        const int stored = int(c.stored.size()) - 1;
        const UploadTarget target{c.append, stored, c.stored.back(), c.stored};
        const auto r = b.build(QStringList(40, one), target);
        ASSERT_EQ(r.outcome, UploadBuildResult::Outcome::Built) << c.name;
        const auto messages = allOf(uploadMessages(r.plan, c.eraseTable));

        const std::vector<int> empty;
        // Each prefix from none up to all messages, both ends included, is replayed on a fresh
        // flash that holds the stored table.
        for (size_t sent = 0; sent <= messages.size(); ++sent) {
            UnitFlash flash = test::flashWithTable(c.stored);
            ASSERT_TRUE(test::replayMessages(flash, messages, sent)) << c.name << ", " << sent;
            const auto table = flash.sessionTable();
            if (sent == messages.size()) {
                // Every new session counts once; a gap before the new data is no session.
                EXPECT_EQ(int(table.size()) - 1, (c.append ? stored : 0) + 40) << c.name;
                // The first new entry sits at index 3 when appending, or 0 otherwise, and must be
                // uploadStart itself. Any space between the old next free address and uploadStart
                // therefore never appears as a session.
                EXPECT_EQ(table[size_t(c.append ? stored : 0)], r.plan.uploadStart) << c.name;
            } else {
                // Every partial upload must leave the table exactly as it was stored, or with no
                // entries.
                EXPECT_TRUE(table == c.stored || table == empty)
                    << c.name << ": after " << sent << " of " << messages.size()
                    << " messages the table has " << table.size() << " entries";
            }
        }
    }
}
