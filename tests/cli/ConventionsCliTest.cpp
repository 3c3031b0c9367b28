// What every quorvel-cli command does alike: help and version, wrong arguments, one line per
// failure, outputs that never replace an input, bounded inputs, honest terminal output.

#include "CliRunner.h"
#include "session/SessionFiles.h"
#include "support/TempAppFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorvel;
using quorvel::test::runCli;
using quorvel::test::runShell;

namespace {

SegmentRecord segment(int n) {
    SegmentRecord r = defaultSegment('.', true);
    r.segmentNumber = static_cast<int16_t>(n);
    return r;
}

// A short S19 text used as input under both the .S19 and the .QV2 name.
const QByteArray OneByteS19 = "S1040000FFFC\r\nS9030000FC\r\n";

} // namespace

TEST(CliConventions, HelpAndVersionGoToStdoutAndSucceed) {
    // Each way of asking for help, for the whole program or for one command, prints usage on
    // stdout, exits with 0 and leaves stderr empty.
    for (const QStringList& args : {QStringList{"--help"}, QStringList{"-h"}, QStringList{"help"},
                                    QStringList{"help", "compile"},
                                    QStringList{"compile", "--help"}, QStringList{"unit", "-h"}}) {
        const auto r = runCli(args);
        EXPECT_EQ(0, r.exitCode) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.startsWith("Usage: quorvel-cli ")) << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty());
    }
    EXPECT_TRUE(runCli({"help", "compile"}).out.contains("--update-rate HZ"));
    const auto version = runCli({"--version"});
    EXPECT_EQ(0, version.exitCode);
    // QUORVEL_VERSION is pasted into the literal at compile time, so the expected text follows the
    // build.
    EXPECT_EQ(QString("quorvel-cli " QUORVEL_VERSION "\n"), version.out);
}

TEST(CliConventions, WrongArgumentsGiveTheReasonAndTheUsageOnStderr) {
    test::TempAppFolder dir;
    dir.write("s.QVw", encodeSegmentFile({segment(1)}));
    const QString s = dir.file("s.QVw");
    const struct {
        QStringList args;
        const char* reason;
    } cases[] = {
        {{}, "quorvel-cli: a command is missing"},
        {{"frobnicate"}, "quorvel-cli: unknown command frobnicate"},
        {{"--frobnicate"}, "quorvel-cli: unknown option --frobnicate"},
        {{"help", "frobnicate"}, "quorvel-cli: no such command: frobnicate"},
        {{"info", s, "--colour"}, "quorvel-cli info: Unknown option 'colour'."},
        {{"compile", s, "-o", "a", "-o", "b"}, "quorvel-cli compile: -o is given more than once"},
        {{"stream", s, "-o", "a", "--update-rate", "5000", "--update-rate", "9"},
         "quorvel-cli stream: --update-rate is given more than once"},
        {{"compile", s}, "quorvel-cli compile: -o is missing"},
        {{"info"}, "quorvel-cli info: a file is missing"},
        {{"info", s, s}, "quorvel-cli info: too many arguments"},
        {{"unit"}, "quorvel-cli unit: --port is missing"},
    };
    // Every case must give code 2, stderr starting with its reason and then the usage text, and an
    // empty stdout.
    for (const auto& c : cases) {
        const auto r = runCli(c.args);
        EXPECT_EQ(2, r.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(c.reason)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("Usage: quorvel-cli")) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // These cases run in the test's own working folder, and neither a nor b may appear there.
    EXPECT_FALSE(QFileInfo::exists("a") || QFileInfo::exists("b"));
}

// Each refusal is one line and exit code 2, and the files stay as they were.
TEST(CliConventions, NoOutputReplacesAnInputOrAnotherOutput) {
    test::TempAppFolder dir;
    const QByteArray session = encodeSegmentFile({segment(1)});
    dir.write("A.QVw", session);
    dir.write("A.QVh", encodeHeader({"SES1", "T", "", "", "", ""}));
    dir.write("X.S19", OneByteS19);
    dir.write("Y.QV2", OneByteS19);
    // hard.QVw is a hard link to A.QVw and soft a symbolic link to A.QVh. The clash must therefore
    // be found by the file itself, not by its name.
    ASSERT_EQ(0, ::link(dir.file("A.QVw").toLocal8Bit(), dir.file("hard.QVw").toLocal8Bit()));
    ASSERT_EQ(0, ::symlink(dir.file("A.QVh").toLocal8Bit(), dir.file("soft").toLocal8Bit()));
    const struct {
        QStringList args;
        const char* line;
    } cases[] = {
        {{"s19", "X.S19", "-o", "X.S19"}, "the output X.S19 would replace the input X.S19"},
        {{"s19", "Y.QV2"}, "would replace the input Y.QV2"},
        {{"normalize", "A.QVw", "-o", "A.QVh"}, "the output A.QVh would replace the input"},
        {{"normalize", "A.QVw", "-o", "hard.QVw"},
         "the output hard.QVw would replace the input A.QVw"},
        {{"compile", "A.QVw", "-o", "soft"}, "the output soft would replace the input"},
        {{"stream", "A.QVw", "-o", "t", "--tracker", "t"},
         "two outputs name the same file: t and t"},
    };
    for (const auto& c : cases) {
        // Runs inside the temporary folder, so the relative names in the cases resolve there.
        const auto r = runCli(c.args, dir.path());
        EXPECT_EQ(2, r.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith("quorvel-cli " + c.args[0] + ": ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.line)) << r.err.toStdString();
        // Exactly one line, with no usage text after it, unlike the argument errors.
        EXPECT_EQ(1, r.err.count('\n')) << r.err.toStdString();
    }
    EXPECT_EQ(session, dir.read("A.QVw"));
    EXPECT_EQ(OneByteS19, dir.read("X.S19"));
    EXPECT_EQ(OneByteS19, dir.read("Y.QV2"));
    // The tracker clash is caught before anything is written, so no file t exists.
    EXPECT_FALSE(dir.exists("t"));

    // A missing input is reported as missing, not as a clash with the output.
    const auto missing = runCli({"normalize", "none.QVw", "-o", "none.QVw"}, dir.path());
    // Code 1, a read failure, rather than code 2 for an argument error.
    EXPECT_EQ(1, missing.exitCode);
    EXPECT_EQ("quorvel-cli normalize: cannot read none.QVw: no such file\n", missing.err);
}

TEST(CliConventions, AnOutputThatIsNoRegularFileIsWrittenIntoAndALinkStaysALink) {
    test::TempAppFolder dir;
    dir.write("A.QVw", encodeSegmentFile({segment(1), segment(2)}));
    // The bytes normalize writes to a plain file are the reference for the pipe and the link
    // below.
    ASSERT_EQ(0, runCli({"normalize", "A.QVw", "-o", "plain.QVw"}, dir.path()).exitCode);
    const QByteArray expected = dir.read("plain.QVw");

    // A pipe: the reader gets the bytes and the pipe stays a pipe. The reader is there before
    // the command starts, and the session fits in the pipe's buffer.
    const QByteArray fifo = (dir.path() + "/out.fifo").toLocal8Bit();
    ASSERT_EQ(0, ::mkfifo(fifo.constData(), 0600));
    // O_NONBLOCK lets this open return at once without a writer. With the reader already open, the
    // command's open for writing does not block.
    const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const auto r = runCli({"normalize", "A.QVw", "-o", "out.fifo"}, dir.path());
    EXPECT_EQ(0, r.exitCode) << r.err.toStdString();
    QByteArray heard(4096, '\0');
    // A single read of up to 4096 bytes, and a negative result counts as nothing heard.
    const ssize_t n = ::read(reader, heard.data(), size_t(heard.size()));
    ::close(reader);
    EXPECT_EQ(expected, heard.left(n < 0 ? 0 : n));
    struct stat st {};
    ASSERT_EQ(0, ::stat(fifo.constData(), &st));
    // The fifo must still be a fifo, not replaced by a regular file.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // A link: the file it names is replaced, the link stays.
    dir.write("target.QVw", "old");
    // The link is relative and names target.QVw in the same folder.
    ASSERT_EQ(0, ::symlink("target.QVw", (dir.path() + "/link.QVw").toLocal8Bit().constData()));
    EXPECT_EQ(0, runCli({"normalize", "A.QVw", "-o", "link.QVw"}, dir.path()).exitCode);
    EXPECT_TRUE(QFileInfo(dir.file("link.QVw")).isSymLink());
    EXPECT_EQ(expected, dir.read("target.QVw"));
    // The listing includes hidden and special entries, so a leftover temporary file from any write
    // above would show up here.
    EXPECT_EQ(
        QStringList({"A.QVw", "link.QVw", "out.fifo", "plain.QVw", "target.QVw"}),
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST(CliConventions, AFailedCommandWritesNothing) {
    test::TempAppFolder dir;
    dir.write("A.QVw", encodeSegmentFile({segment(1)}));
    const auto r =
        runCli({"stream", "A.QVw", "-o", "s.bin", "--tracker", "no/such/folder/t"}, dir.path());
    EXPECT_EQ(1, r.exitCode);
    EXPECT_TRUE(r.err.startsWith("quorvel-cli stream: cannot write no/such/folder/t: "))
        << r.err.toStdString();
    EXPECT_EQ(1, r.err.count('\n'));
    EXPECT_FALSE(dir.exists("s.bin"));
}

TEST(CliConventions, InputsThatAreNoRegularFileOrTooLargeAreRefusedBeforeReading) {
    test::TempAppFolder dir;
    ASSERT_EQ(0, ::mkfifo(dir.file("fifo.QVw").toLocal8Bit(), 0600));
    QFile big(dir.file("big.QVw"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Resizing to one byte past MaxSegmentFileBytes gives a file that is refused by its size
    // alone.
    ASSERT_TRUE(big.resize(MaxSegmentFileBytes + 1)); // sparse: nothing is written
    big.close();
    const struct {
        QStringList args;
        const char* line;
    } cases[] = {
        {{"info", "/dev/zero"}, "quorvel-cli info: cannot read /dev/zero: not a regular file\n"},
        {{"time", "fifo.QVw"}, "quorvel-cli time: cannot read fifo.QVw: not a regular file\n"},
        {{"info", "."}, "quorvel-cli info: cannot read .: not a regular file\n"},
        {{"info", "big.QVw"}, "quorvel-cli info: cannot read big.QVw: larger than 3702671 bytes\n"},
        {{"s19", "/dev/zero", "-o", "z.QV2"},
         "quorvel-cli s19: Cannot read the S19 file /dev/zero: not a regular file\n"},
    };
    for (const auto& c : cases) {
        const auto r = runCli(c.args, dir.path());
        EXPECT_EQ(1, r.exitCode) << c.args.join(' ').toStdString();
        EXPECT_EQ(QString(c.line), r.err);
    }
}

TEST(CliConventions, SessionsLongerThanTheEditorKeepsAreCutTo250) {
    test::TempAppFolder dir;
    std::vector<SegmentRecord> records;
    for (int n = 1; n <= 260; ++n)
        records.push_back(segment(n));
    dir.write("long.QVw", encodeSegmentFile(records));
    const auto r = runCli({"time", "long.QVw"}, dir.path());
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ("  0:41:40.0\n", r.out); // 250 segments of 10 s
    EXPECT_EQ("quorvel-cli time: long.QVw holds 260 segments; only the first 250 are used, as the "
              "editor does\n",
              r.err);
    // info also counts only 250 segments, so the cut applies to every command alike.
    EXPECT_TRUE(runCli({"info", "long.QVw"}, dir.path()).out.startsWith("segments: 250\n"));
}

TEST(CliConventions, NamesWithPatternCharactersAreOnlyNames) {
    test::TempAppFolder dir;
    // ses1.QVh carries the title Other. Read as a pattern, a name such as ses?.QVw would find it,
    // so an empty title shows that each name was taken literally.
    dir.write("ses1.QVh", encodeHeader({"SES1", "Other", "", "", "", ""}));
    for (const QString& name : QStringList{"ses[1.QVw", "ses[1].QVw", "ses?.QVw"}) {
        dir.write(name, encodeSegmentFile({segment(1)}));
        const auto r = runCli({"info", name}, dir.path());
        EXPECT_EQ(0, r.exitCode) << name.toStdString();
        EXPECT_EQ("", r.err) << r.err.toStdString(); // not a word from Qt either
        EXPECT_TRUE(r.out.contains("header 1 (Title): \n")) << r.out.toStdString();
    }
}

TEST(CliConventions, InfoShowsControlCharactersEscaped) {
    test::TempAppFolder dir;
    dir.write("A.QVw", encodeSegmentFile({segment(1)}));
    // The title holds a terminal escape sequence, and the next line a newline that could forge an
    // extra field line in the output.
    dir.write("A.QVh", encodeHeader({"SES1", "Red\x1b[2Jalert", "line\nforged: yes", "", "", ""}));
    const auto r = runCli({"info", "A.QVw"}, dir.path());
    EXPECT_EQ(0, r.exitCode);
    // The escape byte is printed as the four characters \x1b, and the newline likewise stays
    // inside its own line.
    EXPECT_TRUE(r.out.contains("header 1 (Title): Red\\x1b[2Jalert\n")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains('\x1b'));
    EXPECT_FALSE(r.out.contains("\nforged"));
}

TEST(CliConventions, AnOutputThatCannotBeWrittenIsAFailure) {
    test::TempAppFolder dir;
    dir.write("A.QVw", encodeSegmentFile({segment(1)}));
    for (const QString& redirect : {QString("> /dev/full"), QString(">&-")}) {
        // /dev/full fails every write and >&- closes stdout. Either way the command must exit with
        // 1 and say so on stderr.
        const auto r = runShell("\"$CLI\" info A.QVw " + redirect, dir.path());
        EXPECT_EQ(1, r.exitCode) << redirect.toStdString();
        EXPECT_EQ("quorvel-cli: the output could not be written\n", r.err)
            << redirect.toStdString();
    }
}

TEST(CliConventions, FileNamesThatAreNotUtf8AreUsedUnderTheirOwnBytes) {
    test::TempAppFolder dir;
    dir.write("s.QVw", encodeSegmentFile({segment(1), segment(2)}));
    // The shell names the files by their bytes (0xE9 is no UTF-8); Qt alone could not.
    const auto r = runShell("cp s.QVw \"$(printf 'caf\\351.QVw')\" && "
                            "\"$CLI\" normalize \"$(printf 'caf\\351.QVw')\" "
                            "-o \"$(printf 'n\\351.QVw')\" && "
                            "\"$CLI\" info \"$(printf 'n\\351.QVw')\"",
                            dir.path());
    EXPECT_EQ(0, r.exitCode) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("segments: 2\n")) << r.out.toStdString();
    // The output exists under its exact bytes, so the name went through the command unchanged.
    EXPECT_EQ(0, ::access(dir.path().toLocal8Bit() + "/n\xe9.QVw", F_OK));
}

TEST(CliConventions, NormalizeTwiceGivesTheSameFile) {
    test::TempAppFolder dir;
    SegmentRecord odd = segment(1);
    odd.segmentTime = "0:00.1 "; // below the shortest time
    SegmentRecord half = segment(2);
    half.segmentTime = "30";
    dir.write("A.QVw", encodeSegmentFile({odd, half}));
    ASSERT_EQ(0, runCli({"normalize", "A.QVw", "-o", "B.QVw"}, dir.path()).exitCode);
    ASSERT_EQ(0, runCli({"normalize", "B.QVw", "-o", "C.QVw"}, dir.path()).exitCode);
    // A second normalize changes nothing.
    EXPECT_EQ(dir.read("B.QVw"), dir.read("C.QVw"));
    const auto records = decodeSegmentFile(dir.read("B.QVw"), SegmentFileFormat::Current);
    // The too-short 0:00.1 is raised to 0:00.2, and "30" becomes 0:30.0, both written in the
    // padded form with a leading space.
    EXPECT_EQ(" 0:00.2", records[0].segmentTime);
    EXPECT_EQ(" 0:30.0", records[1].segmentTime);
}
