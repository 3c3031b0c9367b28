// The unit's memory changes only through whole, checked inputs and messages the unit carried out:
// quorvel-cli upload and restore against quorvel-sim, with the unit's memory looked at after it
// stopped, not only what the command printed.

#include "TransferCliFixture.h"

using namespace quorvel;
using quorvel::test::entryBytes;
using quorvel::test::runCli;
using quorvel::test::TransferCli;
using quorvel::test::writeSession;

namespace {

// The unit's memory with a table of these entries (the starts, then the next free address) and
// a pattern under the stored sessions.
QByteArray withSessions(QByteArray memory, const std::vector<int>& entries) {
    memory.replace(0xEC00, 2 * int(entries.size()), entryBytes(entries));
    for (int a = 0x6C00; a < entries.back(); ++a)
        memory[a] = char(a * 7 + 1);
    return memory;
}

std::vector<int> tableOf(const QByteArray& memory) {
    std::vector<int> entries;
    for (int a = 0xEC00; a < 0xEE00; a += 2) {
        const int e = uint8_t(memory[a]) * 256 + uint8_t(memory[a + 1]);
        if (e == 0xFFFF) break;
        entries.push_back(e);
    }
    return entries;
}

QString sessionsLine(const QString& unitText) {
    for (const QString& line : unitText.split('\n'))
        if (line.startsWith("sessions: ")) return line;
    return {};
}

} // namespace

// 249 sessions whose last one ends off a 128-byte boundary: the new session starts at the
// boundary and the table gains one entry for it, no entry for the gap; the 250th is the last.
TEST_F(TransferCli, AnAppendAboveAnUnalignedEndAddsOneSessionUpTo250) {
    std::vector<int> entries;
    for (int i = 0; i < 249; ++i)
        entries.push_back(0x6C00 + 128 * i);
    const int boundary = entries.back() + 128;
    entries.push_back(boundary - 0x30);
    const QByteArray before = withSessions(flash(), entries);
    start({}, before);

    const QString a = writeSession(files, "a", 2, 3);
    const auto up = runCli({"upload", "--port", sim->link, "--append", a});
    ASSERT_EQ(up.exitCode, 0) << up.err.toStdString();
    EXPECT_EQ(up.out, "1 session stored in the Quorvel unit and verified.\n");
    EXPECT_EQ(sessionsLine(runCli({"unit", "--port", sim->link}).out), "sessions: 250");
    const auto full = runCli({"upload", "--port", sim->link, "--append", a});
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.err, "quorvel-cli upload: Please limit the total sessions to 250 or less. "
                        "There are 250 sessions already loaded. You are attempting to load "
                        "1sessionss.\n");

    const QByteArray image = runCli({"image", a, "-o", files.file("a.bin")}).exitCode == 0
                                 ? files.read("a.bin")
                                 : QByteArray();
    ASSERT_FALSE(image.isEmpty());
    const QByteArray unit = flash();
    std::vector<int> expected(entries.begin(), entries.end() - 1);
    expected.push_back(boundary);
    expected.push_back(boundary + (int(image.size()) + 127) / 128 * 128);
    EXPECT_EQ(tableOf(unit), expected);
    EXPECT_EQ(unit.left(boundary - 0x30), before.left(boundary - 0x30));
    EXPECT_EQ(unit.mid(boundary, image.size()), image);
}

TEST_F(TransferCli, AnUploadTellsOfAHeaderCountBeyondItsFileAndStoresZerosForTheRest) {
    const QString a = writeSession(files, "a", 2, 7);
    files.write("a.QVh", QByteArray::fromHex("14 94 4142 95 96 97 98 99 9A"));
    const auto up = runCli({"upload", "--port", sim->link, "--overwrite", a});
    ASSERT_EQ(up.exitCode, 0) << up.err.toStdString();
    EXPECT_TRUE(up.err.contains("The header file " + files.file("a.QVh") +
                                " announces 20 bytes but holds only 9; the missing 11 bytes are "
                                "stored as zeros."))
        << up.err.toStdString();
    EXPECT_EQ(flash().mid(0x6C00, 22),
              QByteArray::fromHex("F0 14 94 4142 95 96 97 98 99 9A") + QByteArray(11, '\0'));
}

// Without verification only the unit's answer tells whether a block is stored: "wait" is waited
// out and the message sent again; any other answer stops the upload, with the table left empty.
TEST_F(TransferCli, OnlyAMessageOkayStoresABlockWhenNothingIsReadBack) {
    const QString a = writeSession(files, "a", 20, 9);
    ASSERT_EQ(runCli({"image", a, "-o", files.file("a.bin")}).exitCode, 0);
    const QByteArray image = files.read("a.bin");
    ASSERT_GT(image.size(), 128); // the third programming message is the second block's
    const struct {
        const char* status;
        int exitCode;
    } cases[] = {{"0xA5", 0}, {"0x1A", 1}, {"0xA6", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        start({"--answer-programming", QString("3:") + c.status});
        const auto up = runCli({"upload", "--port", sim->link, "--overwrite", "--no-verify", a});
        EXPECT_EQ(up.exitCode, c.exitCode) << up.err.toStdString();
        const QByteArray unit = flash();
        if (c.exitCode == 0) {
            EXPECT_EQ(up.out, "1 session stored in the Quorvel unit.\n");
            EXPECT_EQ(unit.mid(0x6C00, image.size()), image);
            EXPECT_EQ(tableOf(unit).size(), 2u);
        } else {
            EXPECT_TRUE(up.err.contains("The upload stopped after 1 of ")) << up.err.toStdString();
            EXPECT_TRUE(tableOf(unit).empty());
        }
    }
}

// More than 31 sessions take two table messages. Stopped before the second, whose entries come
// first in the table, the unit holds an empty table rather than a part of one, and a later
// append works.
TEST_F(TransferCli, AFortySessionUploadStoppedBeforeItsLastTableMessageLeavesAnEmptyTable) {
    QStringList sessions;
    for (int i = 0; i < 40; ++i)
        sessions << writeSession(files, QString("s%1").arg(i), 1, i);
    ASSERT_EQ(
        runCli(QStringList{"image"} + sessions + QStringList{"-o", files.file("all.bin")}).exitCode,
        0);
    const int blocks = int((files.read("all.bin").size() + 127) / 128);
    start({"--answer-programming", QString("%1:0xA6").arg(2 * blocks + 2)});
    const auto up = runCli(QStringList{"upload", "--port", sim->link, "--overwrite"} + sessions);
    EXPECT_EQ(up.exitCode, 1);
    EXPECT_TRUE(up.err.contains("while the session table was written")) << up.err.toStdString();
    EXPECT_EQ(sessionsLine(runCli({"unit", "--port", sim->link}).out), "sessions: 0");
    const auto again = runCli({"upload", "--port", sim->link, "--append", sessions[0]});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(tableOf(flash()).size(), 2u);
}

// A restore proves the whole archive before it sends anything: each damaged copy of a good
// archive is refused with the line at fault, and the unit's memory stays as it was.
TEST_F(TransferCli, ADamagedArchiveIsRefusedAndTheUnitIsNotTouched) {
    const QString a = writeSession(files, "a", 30, 5);
    const QString b = writeSession(files, "b", 20, 7);
    ASSERT_EQ(runCli({"upload", "--port", sim->link, "--overwrite", a, b}).exitCode, 0);
    ASSERT_EQ(runCli({"archive", "--port", sim->link, "-o", files.file("good.QVk")}).exitCode, 0);
    const QByteArray before = flash();
    start({}, before);

    const QList<QByteArray> lines = files.read("good.QVk").split('\n');
    ASSERT_GT(lines.size(), 6);
    auto joined = [](const QList<QByteArray>& l) { return l.join('\n'); };
    // The archive with `line` put in before line `at` (from 0).
    auto inserted = [&](int at, const QByteArray& line) {
        QList<QByteArray> l = lines;
        l.insert(at, line);
        return l.join('\n');
    };
    // A block line at `address` of zeros.
    auto blockLine = [](int address) {
        QByteArray line =
            QByteArray::number(address >> 8) + "," + QByteArray::number(address & 0xFF) + ",";
        for (int i = 0; i < 64; ++i)
            line += "0,";
        return line + "\r";
    };
    const QList<QByteArray> last = lines[lines.size() - 2].split(',');
    const int nextBlock = last[0].toInt() * 256 + last[1].toInt() + 64;
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"cut", joined(lines.mid(0, lines.size() - 3))},
        {"repeated", inserted(2, lines[1])},
        {"below", inserted(1, blockLine(0x6BC0))},
        {"gap", joined(QList<QByteArray>(lines.mid(0, 3)) + lines.mid(4))},
        {"extra", inserted(int(lines.size()) - 1, blockLine(nextBlock))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files.write("bad.QVk", c.text);
        const auto r = runCli({"restore", "--port", sim->link, files.file("bad.QVk")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.startsWith("quorvel-cli restore: ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(" line ")) << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1);
    }
    EXPECT_EQ(flash(), before);

    // Line ends of CR alone are line ends all the same: the whole archive goes back.
    start({}, before);
    files.write("cr.QVk", files.read("good.QVk").replace("\r\n", "\r"));
    const auto cr = runCli({"restore", "--port", sim->link, files.file("cr.QVk")});
    EXPECT_EQ(cr.exitCode, 0) << cr.err.toStdString();
    ASSERT_EQ(runCli({"archive", "--port", sim->link, "-o", files.file("again.QVk")}).exitCode, 0);
    EXPECT_EQ(files.read("again.QVk"), files.read("good.QVk"));
}

TEST_F(TransferCli, RestoreSavesTheStoredSessionsFirstWhenAskedTo) {
    const QString a = writeSession(files, "a", 6, 3);
    ASSERT_EQ(runCli({"upload", "--port", sim->link, "--overwrite", a}).exitCode, 0);
    ASSERT_EQ(runCli({"archive", "--port", sim->link, "-o", files.file("one.QVk")}).exitCode, 0);
    const QString b = writeSession(files, "b", 3, 11);
    ASSERT_EQ(runCli({"upload", "--port", sim->link, "--append", b}).exitCode, 0);
    ASSERT_EQ(runCli({"archive", "--port", sim->link, "-o", files.file("two.QVk")}).exitCode, 0);

    // The archive to keep may not be the one to restore.
    const auto same = runCli({"restore", "--port", sim->link, "--archive", files.file("one.QVk"),
                              files.file("one.QVk")});
    EXPECT_EQ(same.exitCode, 2);

    const auto r = runCli({"restore", "--port", sim->link, "--archive", files.file("kept.QVk"),
                           files.file("one.QVk")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "1 session restored and verified.\n");
    EXPECT_EQ(files.read("kept.QVk"), files.read("two.QVk"));
    EXPECT_EQ(sessionsLine(runCli({"unit", "--port", sim->link}).out), "sessions: 1");
}
