// The stored session's header, read block by block until its end marker.

#include "control/SessionHeaderReader.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// A header block as stored: 0xF0, the count byte, the lines between their markers, 0x9A; then
// erased flash.
QByteArray stored(const HeaderLines& lines) {
    QByteArray body;
    for (int i = 0; i < HeaderLineCount; ++i)
        body += char(0x94 + i) + lines[i].toLatin1();
    body += char(0x9A);
    QByteArray out;
    out += char(0xF0);
    out += char(body.size());
    out += body;
    return out + QByteArray(256, char(0xFF));
}

using Progress = SessionHeaderReader::Progress;

// Feeds 64-byte blocks until the reader is done; the number of blocks read.
int feed(SessionHeaderReader& reader, const QByteArray& memory, Progress* last) {
    reader.start();
    for (int block = 0;; ++block) {
        *last = reader.addBlock(memory.mid(64 * block, 64));
        if (*last != Progress::NeedMore) return block + 1;
    }
}

} // namespace

TEST(SessionHeaderReader, ReadsAsManyBlocksAsTheHeaderTakes) {
    struct Case {
        HeaderLines lines;
        int blocks;
    };
    const QString long40(40, 'x');
    const Case cases[] = {
        {{"ID7", "Title", "Me", "1/2/2026", "0:10:00.0", "Calm"}, 1},
        {{long40, long40, long40, "", "", "end"}, 3},
        {{long40, long40, long40, long40, long40, QString(40, 'y')}, 4}, // 248 characters
    };
    for (const Case& c : cases) {
        SessionHeaderReader reader;
        Progress last;
        EXPECT_EQ(feed(reader, stored(c.lines), &last), c.blocks);
        EXPECT_EQ(last, Progress::Complete);
        EXPECT_EQ(reader.lines(), c.lines);
    }
}

TEST(SessionHeaderReader, ACountByteThatLooksLikeAMarkerIsPassedOver) {
    // 147 characters make the count byte 0x9A, the end marker's value.
    const HeaderLines lines{QString(100, 'a'), QString(47, 'b'), "", "", "", ""};
    ASSERT_EQ(uint8_t(stored(lines)[1]), 0x9A);
    SessionHeaderReader reader;
    Progress last;
    feed(reader, stored(lines), &last);
    EXPECT_EQ(last, Progress::Complete);
    EXPECT_EQ(reader.lines(), lines);
}

TEST(SessionHeaderReader, AskesForTheNextBlockAndGivesUpAfterFour) {
    SessionHeaderReader reader;
    reader.start();
    EXPECT_EQ(reader.nextRequest(), 0x29);
    const QByteArray noEnd = QByteArray(1, char(0x94)) + QByteArray(63, 'z');
    EXPECT_EQ(reader.addBlock(noEnd), Progress::NeedMore);
    EXPECT_EQ(reader.nextRequest(), 0x2A);
    EXPECT_EQ(reader.addBlock(QByteArray(64, 'z')), Progress::NeedMore);
    EXPECT_EQ(reader.addBlock(QByteArray(64, 'z')), Progress::NeedMore);
    EXPECT_EQ(reader.nextRequest(), 0x2C);
    EXPECT_EQ(reader.addBlock(QByteArray(64, 'z')), Progress::Incomplete);
    EXPECT_FALSE(reader.active());
    EXPECT_EQ(reader.lines()[0].size(), 63 + 64 * 3); // shown as far as it came
}
