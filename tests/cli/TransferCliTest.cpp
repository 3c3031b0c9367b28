// quorvel-cli image, upload, archive and restore against quorvel-sim on a pseudo-terminal: the
// unit's flash afterwards, compared with what the image command builds.

#include "TransferCliFixture.h"

#include <QDir>

using namespace quorvel;
using quorvel::test::runCli;
using quorvel::test::TransferCli;
using quorvel::test::writeSession;

namespace {

std::vector<int> tableFileEntries(const QByteArray& text) {
    std::vector<int> values;
    for (const QByteArray& line : text.split('\n'))
        if (!line.trimmed().isEmpty()) values.push_back(line.trimmed().toInt());
    return std::vector<int>(values.begin() + 2, values.end());
}

// Each entry becomes two bytes, high byte first, which is how the test expects the table in flash.
// 0x6C00 becomes 6C 00, and any bits above the low 16 are lost.
QByteArray entryBytes(const std::vector<int>& entries) {
    QByteArray bytes;
    for (int e : entries) {
        bytes.append(char(e >> 8));
        bytes.append(char(e & 0xFF));
    }
    return bytes;
}

} // namespace

// Builds the image and its side files from two sessions, then uploads the same sessions to the
// simulator. The flash must then hold the image at 0x6C00, erased bytes up to the last table
// entry, and the table itself at 0xEC00.
TEST_F(TransferCli, TheUnitHoldsWhatTheImageCommandBuildsWithTheTableAfterIt) {
    const QString a = writeSession(files, "a", 3, 7);
    const QString b = writeSession(files, "b", 5, 11);
    // No options: image compiles as upload does.
    const auto image =
        runCli({"image", a, b, "-o", files.file("image.bin"), "--table", files.file("table.txt"),
                "--tracker", files.file("tracker.txt"), "--inc", files.file("album.inc")});
    ASSERT_EQ(image.exitCode, 0) << image.err.toStdString();
    // Of the include and tracker files, only CRLF line endings and the first lines are checked.
    EXPECT_TRUE(QString(files.read("album.inc")).contains("\r\n    org    SeshAddrTable\r\n"));
    EXPECT_TRUE(files.read("tracker.txt").startsWith("1,\"Ses\"\r\n"));

    // --overwrite replaces whatever the simulator holds, so the flash afterwards depends only on a
    // and b.
    const auto up = runCli({"upload", "--port", sim->link, "--overwrite", a, b});
    ASSERT_EQ(up.exitCode, 0) << up.err.toStdString();
    EXPECT_EQ(up.out, "2 sessions stored in the Quorvel unit and verified.\n");
    EXPECT_TRUE(up.err.isEmpty());

    const QByteArray bytes = files.read("image.bin");
    const auto entries = tableFileEntries(files.read("table.txt"));
    // Two sessions give three entries. The first is 0x6C00, the same address the unit command
    // reports as next free on an empty unit.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.front(), 0x6C00);
    const QByteArray unit = flash();
    ASSERT_EQ(unit.size(), 0x10000);
    // The image occupies flash byte for byte from 0x6C00.
    EXPECT_EQ(unit.mid(0x6C00, bytes.size()), bytes);
    // Between the image's end and the last entry the flash holds only 0xFF. With an image of 0x300
    // bytes and a last entry of 0x7000, that is 0x7000 - 0x6C00 - 0x300 = 0x100 bytes.
    EXPECT_EQ(unit.mid(0x6C00 + bytes.size(), entries.back() - 0x6C00 - bytes.size()),
              QByteArray(entries.back() - 0x6C00 - int(bytes.size()), char(0xFF)));
    // Eight bytes at 0xEC00: the three entries as 16-bit words, high byte first (six bytes), then
    // FF FF.
    EXPECT_EQ(unit.mid(0xEC00, 8), entryBytes(entries) + "\xFF\xFF");
}

// Without --white or --no-white the image equals the --white one, while --no-white changes it.
// Giving both is refused with exit code 2, the code these tests expect for rejected arguments, as
// against 1 for failures at run time.
TEST(CliImage, CompilesFourChannelsUnlessToldThree) {
    test::TempAppFolder files;
    const QString a = writeSession(files, "a", 3, 7);
    // Runs the image command for a with the given options into out, expects success and returns
    // the bytes written.
    auto image = [&](const QStringList& options, const QString& out) {
        const auto r = runCli(QStringList{"image", a, "-o", files.file(out)} + options);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return files.read(out);
    };
    const QByteArray standard = image({}, "standard.bin");
    EXPECT_EQ(image({"--white"}, "white.bin"), standard);
    EXPECT_NE(image({"--no-white"}, "three.bin"), standard);
    EXPECT_EQ(runCli({"image", a, "--white", "--no-white", "-o", files.file("x.bin")}).exitCode, 2);
}

TEST(CliImage, AHeaderCountBeyondItsFileReadsAsInTheStreamWithANote) {
    test::TempAppFolder files;
    const QString a = writeSession(files, "a", 2, 7);
    // The count says 20 bytes; the file holds the markers and two letters, 9 bytes.
    files.write("a.QVh", QByteArray::fromHex("14 94 4142 95 96 97 98 99 9A"));
    // The stream command needs --white to match the image, whose default the previous test shows
    // equals --white.
    const auto stream = runCli({"stream", a, "--white", "-o", files.file("s.bin")});
    const auto image = runCli({"image", a, "-o", files.file("i.bin")});
    ASSERT_EQ(stream.exitCode, 0) << stream.err.toStdString();
    ASSERT_EQ(image.exitCode, 0) << image.err.toStdString();
    EXPECT_EQ(files.read("i.bin"), files.read("s.bin"));
    // One leading byte, then the count byte and the nine held bytes, then 11 zeros making up the
    // announced 20: 1 + 1 + 9 + 11 = 22 bytes.
    EXPECT_EQ(files.read("i.bin").left(22),
              QByteArray::fromHex("F0 14 94 4142 95 96 97 98 99 9A") + QByteArray(11, '\0'));
    // Both commands report the shortfall, 20 - 9 = 11 bytes, on stderr, with the path as it was
    // passed.
    const QString note = "The header file " + files.file("a.QVh") +
                         " announces 20 bytes but holds only 9; the missing 11 bytes are stored "
                         "as zeros.";
    EXPECT_TRUE(stream.err.contains(note)) << stream.err.toStdString();
    EXPECT_TRUE(image.err.contains(note)) << image.err.toStdString();
}

// Uploads a, appends b, archives the two sessions, overwrites them with c while archiving first,
// then restores the archive. Every archive of the same two sessions must be byte-identical.
TEST_F(TransferCli, AppendArchiveAndRestoreRoundTrip) {
    const QString a = writeSession(files, "a", 4, 3);
    ASSERT_EQ(runCli({"upload", "--port", sim->link, a}).exitCode, 0);
    const QString b = writeSession(files, "b", 2, 5);
    const auto appended = runCli({"upload", "--port", sim->link, "--append", b});
    ASSERT_EQ(appended.exitCode, 0) << appended.err.toStdString();
    const auto unitText = runCli({"unit", "--port", sim->link});
    EXPECT_TRUE(unitText.out.contains("sessions: 2\n")) << unitText.out.toStdString();

    const QString archive = files.file("unit.QVk");
    const auto saved = runCli({"archive", "--port", sim->link, "-o", archive});
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_EQ(saved.out, "2 sessions archived to " + archive + ".\n");

    // The overwrite saves the stored sessions first when asked to.
    const QString c = writeSession(files, "c", 9, 13);
    const auto over = runCli({"upload", "--port", sim->link, "--overwrite", "--archive",
                              files.file("before.QVk"), "--no-verify", c});
    ASSERT_EQ(over.exitCode, 0) << over.err.toStdString();
    // --no-verify drops "and verified" from the message, and a single session is counted in the
    // singular.
    EXPECT_EQ(over.out, "1 session stored in the Quorvel unit.\n");
    // The archive made by the overwrite holds the same two sessions as unit.QVk, byte for byte.
    EXPECT_EQ(files.read("before.QVk"), files.read("unit.QVk"));

    const auto restored = runCli({"restore", "--port", sim->link, archive});
    ASSERT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_EQ(restored.out, "2 sessions restored and verified.\n");
    const auto again = runCli({"archive", "--port", sim->link, "-o", files.file("again.QVk")});
    ASSERT_EQ(again.exitCode, 0);
    // Archiving after the restore gives the bytes archived before the overwrite, so restore brings
    // back exactly what was saved.
    EXPECT_EQ(files.read("again.QVk"), files.read("unit.QVk"));
}

// Every failure here must leave the session uploaded first in place, which the unit command checks
// near the end.
TEST_F(TransferCli, FilesTheUploadCannotUseStopItBeforeTheUnitIsTouched) {
    const QString a = writeSession(files, "a", 2, 3);
    ASSERT_EQ(runCli({"upload", "--port", sim->link, a}).exitCode, 0);
    // An empty session file is refused even though a is usable, and the whole upload fails with
    // exit code 1.
    files.write("empty.QVw", {});
    const auto r =
        runCli({"upload", "--port", sim->link, "--overwrite", a, files.file("empty.QVw")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "quorvel-cli upload: Data in ... " + files.file("empty.QVw") +
                         " isn't compatible with segment specifications. Session will not be "
                         "used!\n");
    const auto missing = runCli({"upload", "--port", sim->link, files.file("gone.QVw")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.startsWith("quorvel-cli upload: cannot read " + files.file("gone.QVw")))
        << missing.err.toStdString();
    // The unreadable file is reported on one line only.
    EXPECT_EQ(missing.err.count('\n'), 1);

    files.write("bad.QVk", "2,108,0,108,64,108,128,\r\n108,32,1,\r\n");
    const auto bad = runCli({"restore", "--port", sim->link, files.file("bad.QVk")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err, "quorvel-cli restore: Data address not on 64 byte boundary. Restore file "
                       "bad.QVk is corrupt. Cannot restore sessions! line 2: the block address "
                       "0x6C20 is not a multiple of 64\n");

    // The unit still holds the one session from the first upload, so none of the failed commands
    // wrote to it.
    EXPECT_EQ(runCli({"unit", "--port", sim->link}).out.contains("sessions: 1\n"), true);
    // Each argument set is refused with exit code 2. The port x does not exist, and opening it
    // would give exit code 1 as in the unit tests, so these are rejected before any port is used.
    for (const QStringList& args :
         {QStringList{"upload", a},
          QStringList{"upload", "--port", "x", "--append", "--overwrite", a},
          QStringList{"upload", "--port", "x", "--archive", "y.QVk", a},
          QStringList{"archive", "--port", "x"}, QStringList{"restore", "--port", "x"},
          QStringList{"image", a}, QStringList{"image", "notes.txt", "-o", "x"},
          QStringList{"image", a, "--append", "3", "-o", "x"}, QStringList{"image", a, "-o", a}})
        EXPECT_EQ(runCli(args).exitCode, 2) << args.join(' ').toStdString();
    // Each command answers --help with exit code 0 and a usage line that names it.
    for (const char* command : {"image", "upload", "archive", "restore"}) {
        const auto help = runCli({command, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.startsWith(QString("Usage: quorvel-cli ") + command + " "))
            << help.out.toStdString();
    }
}

TEST_F(TransferCli, AUnitThatStopsAnsweringEndsTheUploadAndSaysHowFarItGot) {
    // The simulator falls silent after 12. The upload must end with exit code 1 and one error line
    // that says how far it got.
    start({"--silent-after", "12"});
    const QString a = writeSession(files, "a", 60, 7);
    const auto r = runCli({"upload", "--port", sim->link, "--overwrite", a});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith("quorvel-cli upload: The Quorvel unit is not responding."))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("The upload stopped after ")) << r.err.toStdString();
    EXPECT_EQ(r.err.count('\n'), 1);
}
