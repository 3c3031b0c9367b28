// The code-memory dump against the simulated unit: the listing's layout, a whole dump, Cancel
// and a unit that stops answering.

#include "FirmwareRig.h"
#include "firmware/MemoryDumpJob.h"
#include "firmware/MemoryListing.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Bytes from, from+1, ... truncated to char, so a run of 64 from 0x40 is 0x40 to 0x7F.
QByteArray counting(int count, int from = 0) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char(from + i));
    return bytes;
}

// 0x2A00 up erased, as after a failed update.
void eraseCodeMemory(FirmwareRig& rig) {
    // 0x10000 - 0x2A00 is 0xD600 bytes, or 856 blocks of 64, the count the whole dump expects.
    rig.unit->flash().poke(0x2A00, QByteArray(0x10000 - 0x2A00, char(0xFF)));
}

QStringList fileLines(const FirmwareRig& rig) {
    // The final CR LF is checked and then chopped, so the split gives no empty last element and
    // the count is header plus listed lines.
    QString text = QString::fromLatin1(rig.dir.read(DumpFileName));
    EXPECT_TRUE(text.endsWith("\r\n"));
    text.chop(2);
    return text.split("\r\n");
}

} // namespace

TEST(MemoryListing, BlocksAndTheHeaderLine) {
    // A block of all 0xFF is shortened to a single "FF ..." line.
    EXPECT_EQ(memoryBlockListing(0x2A40, QByteArray(64, char(0xFF))), "2A40 : FF ...\r\n");
    // One byte that is not 0xFF makes the block a full one.
    QByteArray almost(64, char(0xFF));
    almost[63] = char(0xFE);
    EXPECT_TRUE(memoryBlockListing(0x2A40, almost).endsWith(" FF FE \r\n"));

    QString second;
    for (int i = 32; i < 64; ++i)
        second += QString("%1 ").arg(i, 2, 16, QChar('0')).toUpper();
    QString first;
    for (int i = 0; i < 32; ++i)
        first += QString("%1").arg(i, 2, 16, QChar('0')).toUpper() + (i < 31 ? " " : "");
    // A full block takes two lines of 32 bytes. The second is indented by seven spaces, the width
    // of "0B80 : ", and each of its bytes is followed by a space, while the first line has no
    // trailing space.
    EXPECT_EQ(memoryBlockListing(0x0B80, counting(64)),
              "0B80 : " + first + "\r\n       " + second + "\r\n");

    // 13 * 3600 + 5 * 60 + 9.25 seconds lists as 13:05:09, the fraction dropped.
    EXPECT_EQ(dumpHeaderLine(QDate(2026, 3, 4), 3600 * 13 + 60 * 5 + 9.25f),
              "Quorvel upload.             2026-03-04 13:05:09\r\n");
}

TEST(MemoryDump, ErasedMemoryListsAsOneShortLinePerBlock) {
    FirmwareRig rig;
    ASSERT_TRUE(rig.ready);
    eraseCodeMemory(rig);
    rig.host.date = QDate(2026, 3, 4);
    // The header uses the time the dump started, so the clock is read before the job exists.
    const float started = rig.host.clock;
    MemoryDumpJob dump(rig.link, rig.host, rig.dir.file(DumpFileName));
    std::vector<int> progress;
    QObject::connect(&dump, &Job::progressed,
                     [&](const QString&, int percent) { progress.push_back(percent); });
    ASSERT_TRUE(rig.run(dump));

    EXPECT_EQ(dump.outcome(), DumpOutcome::Completed);
    EXPECT_EQ(dump.blocks(), 856);
    EXPECT_TRUE(dump.text().isEmpty());
    const QStringList lines = fileLines(rig);
    ASSERT_EQ(lines.size(), 1 + 856);
    EXPECT_EQ(lines[0] + "\r\n", dumpHeaderLine(rig.host.date, started));
    EXPECT_EQ(lines[1], "2A00 : FF ...");
    EXPECT_EQ(lines[2], "2A40 : FF ...");
    EXPECT_EQ(lines[856], "FFC0 : FF ...");
    // There is one progress report per block, in rising order, starting at 0 and never reaching
    // 100 in the reports.
    EXPECT_EQ(progress.size(), 856u);
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 99);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // The requests went one at a time, 0x2A00, 0x2A40, ... 0xFFC0.
    const QList<QByteArray> requests = rig.framesWithCode(0x38);
    ASSERT_EQ(requests.size(), 856);
    // The first request is the read of 0x2A00, written as bytes; the last is built with
    // addressMessage for 0xFFC0.
    EXPECT_EQ(requests.front(), QByteArray::fromHex("a338072a00010c"));
    EXPECT_EQ(requests.back(), addressMessage(0x38, 0xFFC0).bytes());
    EXPECT_TRUE(rig.link.idle());
}

TEST(MemoryDump, ProgrammedBlocksListTheirBytesAndCancelKeepsWhatCame) {
    FirmwareRig rig;
    ASSERT_TRUE(rig.ready);
    eraseCodeMemory(rig);
    rig.unit->flash().poke(0x2A40, counting(64, 0x40));
    MemoryDumpJob dump(rig.link, rig.host, rig.dir.file(DumpFileName));
    dump.start();
    // Cancel while the fourth request is on the wire: its block still comes and is listed.
    ASSERT_TRUE(rig.runUntil([&] { return rig.framesWithCode(0x38).size() == 4; }));
    dump.cancel();
    ASSERT_TRUE(rig.runUntil([&] { return !dump.running(); }));

    EXPECT_EQ(dump.outcome(), DumpOutcome::Cancelled);
    EXPECT_EQ(dump.blocks(), 4);
    const QStringList lines = fileLines(rig);
    // Header, 0x2A00 short, 0x2A40 on two full lines, then 0x2A80 and 0x2AC0 short: four blocks in
    // six lines.
    ASSERT_EQ(lines.size(), 1 + 1 + 2 + 1 + 1);
    EXPECT_EQ(lines[1], "2A00 : FF ...");
    EXPECT_EQ((lines[2] + "\r\n" + lines[3] + "\r\n"),
              memoryBlockListing(0x2A40, counting(64, 0x40)));
    EXPECT_EQ(lines[4], "2A80 : FF ...");
    EXPECT_EQ(lines[5], "2AC0 : FF ...");
    // Waiting half a second more shows that no fifth request goes out after the cancel.
    rig.runFor(0.5);
    EXPECT_EQ(rig.framesWithCode(0x38).size(), 4);
    EXPECT_TRUE(rig.link.idle());
}

TEST(MemoryDump, AUnitThatStopsAnsweringEndsTheDumpWithAMessage) {
    FirmwareRig rig;
    ASSERT_TRUE(rig.ready);
    eraseCodeMemory(rig);
    UnitFaults faults;
    // After three blocks the unit goes silent, so the block at 0x2AC0 never comes and run returns
    // false.
    faults.silentAfter = 3;
    rig.unit->setFaults(faults);
    MemoryDumpJob dump(rig.link, rig.host, rig.dir.file(DumpFileName));
    EXPECT_FALSE(rig.run(dump));

    EXPECT_EQ(dump.outcome(), DumpOutcome::NoAnswer);
    EXPECT_EQ(dump.blocks(), 3);
    EXPECT_EQ(dump.text(), "The memory dump stopped at 2AC0: the Quorvel unit did not send "
                           "that block.\nGB60upload.QVL keeps the blocks received before it.");
    // The blocks received before the silence stay in the file, after its header.
    EXPECT_EQ(fileLines(rig).size(), 1 + 3);
    EXPECT_TRUE(rig.link.idle());
    EXPECT_EQ(rig.framesWithCode(0x38).size(), 3);
}
