// quorvel-cli export and import: a session as text and back.

#include "CliRunner.h"
#include "session/SessionFiles.h"
#include "session/SessionText.h"
#include "support/TempAppFolder.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace quorvel;
using quorvel::test::runCli;

namespace {

// Segment 2 keeps an out-of-range "10:75" time and an extra 0x8000 flag bit beside LoopStart, so a
// round trip must carry both through unrepaired.
std::vector<SegmentRecord> loopedSession() {
    SegmentRecord a = defaultSegment('.', true);
    SegmentRecord b = a;
    b.segmentNumber = 2;
    b.segmentTime = "10:75"; // as typed: the editor would repair it
    b.frequency[0] = 0.3f;
    b.flags |= SegmentFlag::LoopStart | 0x8000;
    b.loopRepeat = 3;
    b.loopLength = 1;
    return {a, b};
}

// Non-ASCII title characters test UTF-8 text output; the empty fields test blank header lines.
const HeaderLines Header{"SES3", "Caf\u00e9 \u20ac", "Ann", "", "", "Evening"};

// walk.QVw and walk.QVh in `dir`; the bytes of the two files.
std::pair<QByteArray, QByteArray> writeWalk(const test::TempAppFolder& dir) {
    // The encoded bytes are returned so tests can compare the files byte for byte after export or
    // import.
    const QByteArray segments = encodeSegmentFile(loopedSession());
    const QByteArray header = encodeHeader(Header);
    dir.write("walk.QVw", segments);
    dir.write("walk.QVh", header);
    return {segments, header};
}

} // namespace

TEST(CliExport, WritesTheTextToStandardOutputByDefault) {
    test::TempAppFolder dir;
    const auto [segments, header] = writeWalk(dir);
    // The relative name resolves against `dir`, given as the working folder.
    const auto r = runCli({"export", "walk.QVw"}, dir.path());
    EXPECT_EQ(0, r.exitCode) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty());
    // The command's output equals the library's sessionToText for the same bytes and the file name
    // as given.
    EXPECT_EQ(sessionToText(segments, header, "walk.QVw").text, r.out);
    EXPECT_TRUE(r.out.startsWith("quorvel-session-text 1\n"));
    EXPECT_TRUE(r.out.contains("\ntitle        = \"Caf\u00e9 \u20ac\"\n")) << r.out.toStdString();
    // The time field is quoted with its trailing spaces, as stored and not repaired.
    EXPECT_TRUE(r.out.contains("time=\"10:75  \"")) << r.out.toStdString();
}

TEST(CliExport, WritesTheTextToAFileWithO) {
    test::TempAppFolder dir;
    const auto [segments, header] = writeWalk(dir);
    const auto r = runCli({"export", "walk.QVw", "-o", "walk.txt"}, dir.path());
    EXPECT_EQ(0, r.exitCode) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    // The file receives the UTF-8 of the same text, and stdout stays empty.
    EXPECT_EQ(sessionToText(segments, header, "walk.QVw").text.toUtf8(), dir.read("walk.txt"));
}

TEST(CliExportImport, TheTextGivesBothFilesBackByteForByte) {
    test::TempAppFolder dir;
    const auto [segments, header] = writeWalk(dir);
    ASSERT_EQ(0, runCli({"export", "walk.QVw", "-o", "walk.txt"}, dir.path()).exitCode);
    // import writes a header file named after the -o output with the .QVh extension, here
    // back.QVh.
    const auto r = runCli({"import", "walk.txt", "-o", "back.QVw"}, dir.path());
    EXPECT_EQ(0, r.exitCode) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty() && r.err.isEmpty());
    EXPECT_EQ(segments, dir.read("back.QVw"));
    EXPECT_EQ(header, dir.read("back.QVh"));
}

TEST(CliExportImport, AnOldFormatFileIsExportedAsOpenConvertsIt) {
    test::TempAppFolder dir;
    QByteArray old;
    for (const auto& r : loopedSession())
        old += encodeOldRecord(r);
    dir.write("old.QVw", old);
    const auto r = runCli({"export", "old.QVw", "-o", "old.txt"}, dir.path());
    EXPECT_EQ(0, r.exitCode);
    // Exporting an old-format file succeeds (exit 0) but warns on stderr that the text is that of
    // the converted form.
    EXPECT_EQ("quorvel-cli export: old.QVw is in the old 109-byte format; the text is that of the "
              "file Open converts it into (the file itself is left as it is)\n",
              r.err);
    EXPECT_EQ(old, dir.read("old.QVw"));
    ASSERT_EQ(0, runCli({"import", "old.txt", "-o", "new.QVw"}, dir.path()).exitCode);
    // The imported file equals the new-form encoding of the decoded old file.
    EXPECT_EQ(encodeSegmentFile(decodeSegmentFile(old, SegmentFileFormat::Old)),
              dir.read("new.QVw"));
    // No walk header exists for old.QVw, so the header written is the encoding of empty lines.
    EXPECT_EQ(encodeHeader({}), dir.read("new.QVh")); // there was no header file
}

TEST(CliImport, NormalizeRepairsAsSaveDoes) {
    test::TempAppFolder dir;
    writeWalk(dir);
    ASSERT_EQ(0, runCli({"export", "walk.QVw", "-o", "walk.txt"}, dir.path()).exitCode);
    // --normalize on import must give exactly what the normalize command gives for the same
    // session.
    ASSERT_EQ(0, runCli({"import", "walk.txt", "-o", "n.QVw", "--normalize"}, dir.path()).exitCode);
    ASSERT_EQ(0, runCli({"normalize", "walk.QVw", "-o", "m.QVw"}, dir.path()).exitCode);
    EXPECT_EQ(dir.read("m.QVw"), dir.read("n.QVw"));
    // Normalizing changes the bytes here, since the "10:75" time is repaired.
    EXPECT_NE(dir.read("walk.QVw"), dir.read("n.QVw"));
    EXPECT_EQ(encodeHeader(Header), dir.read("n.QVh"));
}

TEST(CliImport, ABadTextWritesNothingAndNamesEveryProblemLine) {
    test::TempAppFolder dir;
    const auto [segments, header] = writeWalk(dir);
    QString text = sessionToText(segments, header, "walk.QVw").text;
    QStringList lines = text.split('\n');
    // Finds the first segment line; it sits after the header lines, so its index is above 0.
    const int first = int(lines.indexOf(QRegularExpression("^seg=1 .*")));
    ASSERT_GT(first, 0);
    // An amplitude of 300 lies outside the byte range 0..255.
    lines[first].replace("red.amp=255->255", "red.amp=300->255");
    // Renaming the key produces two errors on that line: an unknown key and a missing one.
    lines[first + 1].replace("range=", "rang=");
    dir.write("bad.txt", lines.join('\n').toUtf8());
    dir.write("kept.QVw", "old bytes");

    // Both a new output name and an existing file must leave the disk as it was.
    for (const QString& out : {QString("new.QVw"), QString("kept.QVw")}) {
        const auto r = runCli({"import", "bad.txt", "-o", out}, dir.path());
        EXPECT_EQ(1, r.exitCode);
        EXPECT_TRUE(r.out.isEmpty());
        // Reported line numbers start at 1, hence index + 1.
        const QString a = QString::number(first + 1);
        const QString b = QString::number(first + 2);
        EXPECT_EQ("quorvel-cli import: bad.txt: line " + a +
                      ": amplitude start of red must be 0..255, got 300\n"
                      "quorvel-cli import: bad.txt: line " +
                      b +
                      ": unknown key rang\n"
                      "quorvel-cli import: bad.txt: line " +
                      b + ": the key range is missing\n",
                  r.err);
    }
    EXPECT_FALSE(dir.exists("new.QVw"));
    EXPECT_FALSE(dir.exists("new.QVh"));
    EXPECT_EQ("old bytes", dir.read("kept.QVw"));
    EXPECT_FALSE(dir.exists("kept.QVh"));
}

TEST(CliImport, NeverWritesOverItsInput) {
    test::TempAppFolder dir;
    writeWalk(dir);
    ASSERT_EQ(0, runCli({"export", "walk.QVw", "-o", "walk.txt"}, dir.path()).exitCode);
    const QByteArray text = dir.read("walk.txt");
    // s.QVh holds the text; importing it to s.QVw would write its header over s.QVh itself.
    dir.write("s.QVh", text);
    // A hard link gives the input a second name, so the check must compare files, not names.
    ASSERT_EQ(0, ::link(dir.file("walk.txt").toLocal8Bit(), dir.file("hard.QVw").toLocal8Bit()));
    const struct {
        QStringList args;
        const char* line;
    } cases[] = {
        {{"import", "walk.txt", "-o", "walk.txt"},
         "quorvel-cli import: the output walk.txt would replace the input walk.txt\n"},
        {{"import", "walk.txt", "-o", "hard.QVw"},
         "quorvel-cli import: the output hard.QVw would replace the input walk.txt\n"},
        // A text named as the header file written beside the output.
        {{"import", "s.QVh", "-o", "s.QVw"},
         "quorvel-cli import: the output s.QVh would replace the input s.QVh\n"},
    };
    for (const auto& c : cases) {
        const auto r = runCli(c.args, dir.path());
        // Each clash is a usage error (2), refused before anything is written.
        EXPECT_EQ(2, r.exitCode) << c.args.join(' ').toStdString();
        EXPECT_EQ(QString(c.line), r.err);
    }
    EXPECT_EQ(text, dir.read("walk.txt"));
    EXPECT_EQ(text, dir.read("s.QVh"));
    EXPECT_FALSE(dir.exists("s.QVw"));
}

TEST(CliExport, RefusesWhatIsNoSessionAndNeverWritesOverItsInputs) {
    test::TempAppFolder dir;
    const auto [segments, header] = writeWalk(dir);
    // A hundred bytes of 'x' are not a session, so export refuses them with exit code 1 and prints
    // nothing.
    dir.write("bad.QVw", QByteArray(100, 'x'));
    const auto bad = runCli({"export", "bad.QVw"}, dir.path());
    EXPECT_EQ(1, bad.exitCode);
    EXPECT_TRUE(bad.err.startsWith("quorvel-cli export: Data in ... bad.QVw isn't compatible"))
        << bad.err.toStdString();
    EXPECT_TRUE(bad.out.isEmpty());
    const auto missing = runCli({"export", "none.QVw"}, dir.path());
    EXPECT_EQ("quorvel-cli export: cannot read none.QVw: no such file\n", missing.err);
    // Naming either the session file or its header as the export output must be refused.
    for (const char* out : {"walk.QVw", "walk.QVh"}) {
        const auto r = runCli({"export", "walk.QVw", "-o", out}, dir.path());
        EXPECT_EQ(2, r.exitCode);
        EXPECT_TRUE(r.err.contains(QString("the output ") + out + " would replace the input"));
    }
    EXPECT_EQ(segments, dir.read("walk.QVw"));
    EXPECT_EQ(header, dir.read("walk.QVh"));
}

TEST(CliImport, WrongArgumentsAreUsageErrors) {
    test::TempAppFolder dir;
    const auto noOutput = runCli({"import", "walk.txt"}, dir.path());
    EXPECT_EQ(2, noOutput.exitCode);
    // import has no default output, so -o is required.
    EXPECT_TRUE(noOutput.err.startsWith("quorvel-cli import: -o is missing"));
    const auto missing = runCli({"import", "none.txt", "-o", "x.QVw"}, dir.path());
    EXPECT_EQ(1, missing.exitCode);
    EXPECT_EQ("quorvel-cli import: cannot read none.txt: no such file\n", missing.err);
    // Both commands must appear in the help listing.
    EXPECT_TRUE(runCli({"help"}).out.contains("  import     a session text"));
    EXPECT_TRUE(runCli({"help"}).out.contains("  export     the session and its header as text"));
}
