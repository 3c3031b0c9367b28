// quorvel-cli flash-os, dump and read against quorvel-sim on a pseudo-terminal.

#include "CliRunner.h"
#include "firmware/CodeUpdateLine.h"
#include "firmware/MemoryListing.h"
#include "firmware/S19Conversion.h"
#include "platform/HexText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::runCli;
using quorvel::test::Sim;
using quorvel::test::simExecutable;

namespace {

// Each byte is the low eight bits of address*5+1, so neighbouring bytes differ and a byte read
// from the wrong address shows. For example, 0x3000 gives 0xF001, which is 0x01, and 0x3001 gives
// 0x06.
QByteArray byteOfAddress(int from, int count) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char((from + i) * 5 + 1));
    return bytes;
}

// S1 records of 32 bytes for [from, to), each byte following from its address.
QByteArray s19(int from, int to) {
    // Each record is built as binary first (count, address, data, checksum) and then hex-encoded
    // in upper case. The first record for 0x3000 therefore begins "S1233000".
    QByteArray text;
    for (int a = from; a < to; a += 32) {
        const QByteArray data = byteOfAddress(a, 32);
        // The count of 35 (0x23) covers the 2 address bytes, the 32 data bytes and the checksum
        // byte. The address is split high byte first.
        QByteArray record = QByteArray(1, char(35)) + char(a >> 8) + char(a & 0xFF) + data;
        int sum = 0;
        for (char b : record)
            sum += uint8_t(b);
        // The checksum is the ones' complement of the low byte of the sum of every byte in the
        // record, from the count byte onwards.
        record.append(char(0xFF - (sum & 0xFF)));
        text += "S1" + record.toHex().toUpper() + "\r\n";
    }
    // The closing S9 record has start address 0000. Its checksum FC is 0xFF minus the sum
    // 03+00+00.
    return text + "S9030000FC\r\n";
}

// EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value. The
// result of the write itself is not checked. Returns the file's full path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

// The listing helper gives CRLF lines, while `read` prints plain newlines to stdout, so the
// expected text is converted before comparing.
QString listing(int address, const QByteArray& data) {
    return memoryBlockListing(address, data).replace("\r\n", "\n");
}

} // namespace

TEST(CliFirmware, FlashOsProgramsTheFileAndReadAndDumpShowItBack) {
    if (!QFileInfo::exists(simExecutable())) GTEST_SKIP() << "quorvel-sim is not built";
    Sim sim;
    ASSERT_TRUE(sim.start({}));
    QTemporaryDir dir;
    // The test file is the S19 text for 0x3000 to 0x33FF, converted to the .QV2 line format the
    // same way the program does it.
    const QString code =
        writeFile(dir, "code.QV2", convertS19(s19(0x3000, 0x3400), nullptr).fileBytes());

    const auto flashed = runCli({"flash-os", "--port", sim.link, "--no-verify", code});
    ASSERT_EQ(flashed.exitCode, 0) << flashed.err.toStdString();
    // 1024 bytes over 0x3000 to 0x33FF count as 2 pages here. The S19 test below, with 512 bytes,
    // gives 1 page and 12 lines, half of these 24.
    EXPECT_EQ(flashed.out, "The update has 24 lines: 2 pages erased, 1024 bytes programmed.\n"
                           "Erases 0x3000 to 0x33FF (2 pages).\n"
                           "Programs 0x3000 to 0x33FF (1024 bytes).\n"
                           "sent 24 lines, each acknowledged by the unit\n"
                           "not verified (--no-verify)\n");
    // stdout and stderr are captured rather than shown on a terminal, so no progress bar is drawn.
    EXPECT_TRUE(flashed.err.isEmpty()) << flashed.err.toStdString(); // no bar off a terminal

    // A read of one address returns the single 64-byte block starting there.
    const auto block = runCli({"read", "--port", sim.link, "0x3040"});
    ASSERT_EQ(block.exitCode, 0) << block.err.toStdString();
    EXPECT_EQ(block.out, listing(0x3040, byteOfAddress(0x3040, 64)));

    // With -o, the dump goes only to the file, so stdout stays empty.
    const auto dumped = runCli({"dump", "--port", sim.link, "-o", dir.filePath("memory.txt")});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.err.toStdString();
    EXPECT_TRUE(dumped.out.isEmpty());
    QFile file(dir.filePath("memory.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    EXPECT_TRUE(text.startsWith("Quorvel upload.             "));
    // The programmed blocks in full, the erased ones as one short line each.
    const qsizetype programmed = text.indexOf("3000 : ");
    ASSERT_GE(programmed, 0);
    QString expected;
    // 1024 bytes make sixteen 64-byte blocks. Each is expected in full, with its CRLF endings.
    for (int a = 0x3000; a < 0x3400; a += 64)
        expected += memoryBlockListing(a, byteOfAddress(a, 64));
    EXPECT_EQ(text.mid(programmed, expected.size()), expected);
    // The first block after the programmed range is erased, so it shows as a single "FF ..." line.
    EXPECT_TRUE(text.contains("\r\n3400 : FF ...\r\n"));
    EXPECT_TRUE(text.endsWith("\r\nFFC0 : FF ...\r\n"));
    // The header, a line per block, and a second line for the settings block and each of the 16
    // programmed blocks.
    EXPECT_EQ(text.count("\r\n"), 1 + 856 + 1 + 16);
}

// The port path names nothing, so any message about opening the port would show that the file was
// not checked first.
TEST(CliFirmware, FlashOsRefusesADamagedFileBeforeOpeningThePort) {
    QTemporaryDir dir;
    const QString bad =
        writeFile(dir, "bad.QV2", "163,52,7,48,0,1,14\r\n163,54,8,85,1,123,1,55\r\n");
    const QString missingPort = dir.filePath("no-such-port");
    const auto r = runCli({"flash-os", "--port", missingPort, bad});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "quorvel-cli flash-os: " + bad +
                         ": Line 2: its checksum does not match. Nothing was sent to the unit.\n");
    // Sound lines in an unsound order: the page's erase moved after the code written into it.
    const uint8_t data[] = {1, 2, 3};
    const QString moved = writeFile(
        dir, "moved.QV2", programLine(0x3000, data) + "\r\n" + eraseLine(0x3000) + "\r\n");
    EXPECT_EQ(runCli({"flash-os", "--port", missingPort, moved}).err,
              "quorvel-cli flash-os: " + moved +
                  ": Line 1: it programs 0x3000 to 0x3002 before any page is erased. Nothing was "
                  "sent to the unit.\n");
    // A file that does not exist gets the same exit code and the same closing sentence as a
    // damaged one.
    const auto missing = runCli({"flash-os", "--port", missingPort, dir.filePath("none.QV2")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.endsWith(" Nothing was sent to the unit.\n"))
        << missing.err.toStdString();
    // With no --port the arguments are incomplete, which gives exit 2.
    EXPECT_EQ(runCli({"flash-os", bad}).exitCode, 2);
}

// This time the simulator is given a flash image file, so what it stores can be read from disk
// afterwards.
TEST(CliFirmware, FlashOsTakesTheS19FileAndReadsTheCodeBack) {
    if (!QFileInfo::exists(simExecutable())) GTEST_SKIP() << "quorvel-sim is not built";
    QTemporaryDir dir;
    const QString code = writeFile(dir, "code.S19", s19(0x3000, 0x3200));
    const QString flash = dir.filePath("unit.img");
    {
        Sim sim;
        ASSERT_TRUE(sim.start({"--flash", flash}));
        const auto r = runCli({"flash-os", "--port", sim.link, code});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, "The update has 12 lines: 1 page erased, 512 bytes programmed.\n"
                         "Erases 0x3000 to 0x31FF (1 page).\n"
                         "Programs 0x3000 to 0x31FF (512 bytes).\n"
                         "sent 12 lines, each acknowledged by the unit\n"
                         "verified: the 512 programmed bytes read back as sent\n");
    }
    QFile image(flash);
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    // Offsets in the image are the unit's addresses.
    EXPECT_EQ(image.readAll().mid(0x3000, 0x200), byteOfAddress(0x3000, 0x200));

    // A unit whose flash keeps one wrong bit: the read-back names the byte.
    Sim faulty;
    // 0x3105 lies inside the programmed range 0x3000 to 0x31FF, so the read-back must reach it.
    ASSERT_TRUE(faulty.start({"--flip-byte-at", QString::number(0x3105)}));
    const auto bad = runCli({"flash-os", "--port", faulty.link, code});
    EXPECT_EQ(bad.exitCode, 1);
    // Only the lowest bit differs: the value read is the stored value XOR 1.
    const uint8_t stored = uint8_t(byteOfAddress(0x3105, 1)[0]);
    EXPECT_EQ(bad.err, "quorvel-cli flash-os: Verification failed: the byte at 0x3105 reads " +
                           hexByte(stored ^ 1) + " where " + hexByte(stored) +
                           " was stored. The Quorvel OS update did not succeed: update it again "
                           "before using the unit.\n");
    EXPECT_FALSE(bad.out.contains("verified"));

    // A damaged S-record file is refused with the conversion's message and its line.
    QByteArray damaged = s19(0x3000, 0x3040);
    damaged.replace("S1233020", "S9233020");
    const QString broken = writeFile(dir, "broken.S19", damaged);
    const auto refused = runCli({"flash-os", "--port", dir.filePath("no-such-port"), broken});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.startsWith("quorvel-cli flash-os: " + broken +
                                       ": Line in the S19 file was not of expected format "
                                       "Conversion terminated! line 2: "))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.endsWith(" Nothing was sent to the unit.\n"));
    EXPECT_TRUE(refused.out.isEmpty());
}

TEST(CliFirmware, FlashOsStopsAtTheUnitsFirstErrorWithItsMessage) {
    if (!QFileInfo::exists(simExecutable())) GTEST_SKIP() << "quorvel-sim is not built";
    Sim sim;
    ASSERT_TRUE(sim.start({}));
    QTemporaryDir dir;
    const uint8_t data[] = {1, 2, 3};
    // The file is sound, but the unit has no flash at 0x0E00 and refuses to erase it.
    const QByteArray text = eraseLine(0x3000) + "\r\n" + programLine(0x3000, data) + "\r\n" +
                            eraseLine(0x0E00) + "\r\n" + eraseLine(0x3200) + "\r\n" +
                            programLine(0x3200, data) + "\r\n";
    const auto r = runCli({"flash-os", "--port", sim.link, writeFile(dir, "loader.QV2", text)});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "quorvel-cli flash-os: Quorvel Programming error ADDRESS REJECTED The update "
                     "stopped after 2 of 5 lines; the unit's operating code is incomplete.\n");
    // Only what the update was to do, printed before it began.
    EXPECT_TRUE(r.out.startsWith("The update has 5 lines: 3 pages erased, 6 bytes programmed.\n"))
        << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("sent"));
    // The lines after the refused one never reached the unit.
    const auto after = runCli({"read", "--port", sim.link, "3200"});
    ASSERT_EQ(after.exitCode, 0) << after.err.toStdString();
    EXPECT_EQ(after.out, "3200 : FF ...\n");
}

TEST(CliFirmware, DumpRefusesAnOutputItCannotWriteBeforeTalkingToTheUnit) {
    QTemporaryDir dir;
    const QString output = dir.filePath("missing-folder/memory.txt");
    // The port does not exist either: the output is what is found wrong first.
    const auto r = runCli({"dump", "--port", dir.filePath("no-such-port"), "-o", output});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith("quorvel-cli dump: cannot write " + output + ": "))
        << r.err.toStdString();
    // Hidden files are counted too, so not even a partial file or a temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{});
}

TEST(CliFirmware, ReadTakesAnAddressOrARegister) {
    QTemporaryDir dir;
    const QString port = dir.filePath("unit");
    // Only the first line of stderr is compared, so usage text that may follow does not matter.
    const struct {
        QStringList args;
        const char* first;
    } wrong[] = {
        {{"read", "--port", port}, "quorvel-cli read: give either an ADDRESS or --register N"},
        {{"read", "--port", port, "EC00", "--register", "5"},
         "quorvel-cli read: give either an ADDRESS or --register N"},
        {{"read", "--port", port, "12G4"},
         "quorvel-cli read: ADDRESS is one to four hexadecimal digits, such as EC00"},
        {{"read", "--port", port, "1EC00"},
         "quorvel-cli read: ADDRESS is one to four hexadecimal digits, such as EC00"},
        {{"read", "--port", port, "--register", "103"},
         "quorvel-cli read: the register number must be a whole number from 0 to 102"},
        {{"read", "--port", port, "--register", "-1"},
         "quorvel-cli read: the register number must be a whole number from 0 to 102"},
    };
    for (const auto& c : wrong) {
        const auto r = runCli(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.err.section('\n', 0, 0), c.first) << c.args.join(' ').toStdString();
    }
    // --help for each of these commands exits 0, and each help text mentions --port.
    for (const char* command : {"flash-os", "dump", "read"}) {
        const auto help = runCli({command, "--help"});
        EXPECT_EQ(help.exitCode, 0) << command;
        EXPECT_TRUE(help.out.contains("--port")) << command;
    }

    // Everything above uses only the arguments and needs no unit; from here on a simulator is
    // needed.
    if (!QFileInfo::exists(simExecutable())) GTEST_SKIP() << "quorvel-sim is not built";
    Sim sim;
    ASSERT_TRUE(sim.start({}));
    const auto reg = runCli({"read", "--port", sim.link, "--register", "5"});
    ASSERT_EQ(reg.exitCode, 0) << reg.err.toStdString();
    // A register prints as its number and its value, separated by a colon.
    EXPECT_EQ(reg.out, "5:0\n");
    // A lower-case address is accepted and printed in upper case. The block at 0x2A00 is the
    // settings block, whose listing takes two lines.
    const auto settings = runCli({"read", "--port", sim.link, "2a00"});
    ASSERT_EQ(settings.exitCode, 0) << settings.err.toStdString();
    EXPECT_TRUE(settings.out.startsWith("2A00 : ")) << settings.out.toStdString();
    EXPECT_EQ(settings.out.count('\n'), 2);
}
