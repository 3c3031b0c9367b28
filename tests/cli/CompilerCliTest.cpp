/*
 * Runs the compiler commands time, compile, stream and normalize of quorvel-cli on session files
 * the test encodes or takes from the compiler fixtures. It checks their printouts, exit codes and
 * output bytes, and for stream compares against the library's own sessionStreamForFile. The
 * segment helper builds a default record with a number and, when given a length, a loop start with
 * that repeat and length. Refusals must carry their message and leave no output file. The final
 * test checks that normalize, time and compile agree with each other on randomly built sessions.
 */
#include "CliRunner.h"
#include "compiler/Compiler.h"
#include "session/SessionFiles.h"
#include "support/TempAppFolder.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <random>

using namespace quorvel;
using quorvel::test::runCli;

namespace {

QString fixture(const QString& name) {
    // Found relative to this source file, so the fixtures resolve wherever the build folder is.
    return QFileInfo(QString(__FILE__)).absolutePath() + "/../compiler/fixtures/" + name;
}

// Length 0 leaves the record without a loop, and repeat is then ignored. Both values are narrowed
// to uint8_t.
SegmentRecord segment(int n, int repeat = 0, int length = 0) {
    SegmentRecord r = defaultSegment('.', true);
    r.segmentNumber = static_cast<int16_t>(n);
    if (length > 0) {
        r.flags |= SegmentFlag::LoopStart;
        r.loopRepeat = static_cast<uint8_t>(repeat);
        r.loopLength = static_cast<uint8_t>(length);
    }
    return r;
}

} // namespace

TEST(CliTime, PrintsTheTotalAsTheWindowShowsIt) {
    test::TempAppFolder dir;
    // Segment 2 starts a loop of 2 with repeat 1, played twice. That gives 1, 2 3, 2 3, 4: six
    // segments of 10 s, printed as 0:01:00.0.
    dir.write("s.QVw", encodeSegmentFile({segment(1), segment(2, 1, 2), segment(3), segment(4)}));
    const auto r = runCli({"time", dir.file("s.QVw")});
    EXPECT_EQ(0, r.exitCode) << r.err.toStdString();
    EXPECT_EQ(QString("  0:01:00.0\n"), r.out);
    // 1, (1, 2, [2, 3], 3) x 2, 2, [2, 3], 3: fifteen segments of 10 s.
    EXPECT_EQ(QString("  0:02:30.0\n"), runCli({"time", fixture("nested.QVw")}).out);
}

TEST(CliTime, RefusalsPrintTheirMessage) {
    test::TempAppFolder dir;
    std::vector<SegmentRecord> nested;
    // Segment n opens a loop of 6 - n segments, so each loop lies inside the one before: 1..5,
    // 2..5, 3..5, 4..5. Segment 4's loop is the fourth level, which is refused.
    for (int n = 1; n <= 5; ++n)
        nested.push_back(segment(n, 1, 6 - n));
    dir.write("nested.QVw", encodeSegmentFile(nested));
    const auto r = runCli({"time", dir.file("nested.QVw")});
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(QString("quorvel-cli time: Segment 4 refers to a forth nested loop. "
                      "Quorvel handles a maximum of three nested loops. "
                      "Please edit the Looping Table to correct this error.\n"),
              r.err);
    EXPECT_TRUE(r.out.isEmpty());

    std::vector<SegmentRecord> tooLong;
    for (int n = 1; n <= 33; ++n) {
        // Each of the 33 ten-minute segments loops on itself with repeat 32, that is 33 plays.
        // This gives 33 × 33 × 600 s = 653,400 s, above the 604,800 s limit.
        tooLong.push_back(segment(n, 32, 1));
        tooLong.back().segmentTime = "10:00.0";
    }
    dir.write("long.QVw", encodeSegmentFile(tooLong));
    const auto l = runCli({"time", dir.file("long.QVw")});
    EXPECT_EQ(1, l.exitCode);
    EXPECT_TRUE(l.err.startsWith("quorvel-cli time: The total session time has exceeded the "
                                 "maximum time of 604,800 seconds. (1 week) "))
        << l.err.toStdString();
    // The refusal text is long but must stay a single line.
    EXPECT_EQ(1, l.err.count('\n'));
}

TEST(CliCompile, WritesTheWorkingCompileOfEverySegment) {
    test::TempAppFolder dir;
    const auto r = runCli({"compile", fixture("loops.QVw"), "-o", dir.file("out.QVd")});
    ASSERT_EQ(0, r.exitCode) << r.err.toStdString();
    const QByteArray out = dir.read("out.QVd");
    // One 97-byte record per segment of the fixture, four in all.
    ASSERT_EQ(4 * 97, out.size());
    const CompiledSegment first = decodeCompiled(out.left(97));
    EXPECT_EQ(0x7F, first.masterControl); // three channels without --white
    EXPECT_EQ(0x6864, first.frequencyCodes[0]);
    EXPECT_EQ(127, first.parameterBytes[Slot::DutyCycle]);
    const CompiledSegment third = decodeCompiled(out.mid(2 * 97, 97));
    EXPECT_EQ(3, third.segmentNumber); // no loop markers in the working compile
    EXPECT_EQ(0x60, third.masterControl);
    EXPECT_EQ(0x81, decodeCompiled(out.right(97)).controlBytes[0]);

    ASSERT_EQ(0, runCli({"compile", fixture("loops.QVw"), "--white", "--update-rate", "8000", "-o",
                         dir.file("white.QVd")})
                     .exitCode);
    const CompiledSegment white = decodeCompiled(dir.read("white.QVd").left(97));
    EXPECT_EQ(0xFF, white.masterControl);
    EXPECT_EQ(0x6831, white.frequencyCodes[0]); // 1 Hz at 8000 Hz
}

TEST(CliStream, WritesTheUploadStreamAndTracker) {
    test::TempAppFolder dir;
    const auto r = runCli(
        {"stream", fixture("loops.QVw"), "-o", dir.file("s.bin"), "--tracker", dir.file("s.trk")});
    ASSERT_EQ(0, r.exitCode) << r.err.toStdString();
    CompileBuffer buffer;
    // The expected stream is built by the library with uploadSettings(false, ScaleFactors{}). The
    // command's defaults must therefore give the same bytes.
    const auto expected = sessionStreamForFile(fixture("loops.QVw"), buffer,
                                               uploadSettings(false, ScaleFactors{}), nullptr);
    ASSERT_TRUE(expected);
    EXPECT_EQ(expected->bytes, dir.read("s.bin"));
    EXPECT_EQ(QByteArray::fromHex("F00D94413195"), dir.read("s.bin").left(6));
    EXPECT_EQ(QByteArray("1,\"Ses\"\r\n16,\"Seg\"\r\n74,\"Seg\"\r\n77,\"Seg\"\r\n135,\"Seg\"\r\n"
                         "140,\"Seg\"\r\n"),
              dir.read("s.trk"));
}

TEST(CliCompilerCommands, RefuseBadInputWithAClearMessage) {
    test::TempAppFolder dir;
    QByteArray corrupt = encodeSegmentFile({segment(1), segment(2)});
    // Cutting five bytes off the end leaves a file the commands must reject as not matching the
    // segment format.
    corrupt.chop(5);
    dir.write("corrupt.QVw", corrupt);
    dir.write("copy.QVw", encodeSegmentFile({segment(1)}));
    const QString out = dir.file("out.bin");
    struct Case {
        QStringList args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"time", dir.file("corrupt.QVw")}, 1, "isn't compatible with segment specifications."},
        {{"compile", dir.file("corrupt.QVw"), "-o", out}, 1, "isn't compatible"},
        {{"stream", dir.file("corrupt.QVw"), "-o", out}, 1, "isn't compatible"},
        {{"stream", dir.file("missing.QVw"), "-o", out}, 1, "cannot read"},
        {{"compile", dir.file("copy.QVw")}, 2, "Usage: quorvel-cli compile SESSION.QVw"},
        {{"stream", dir.file("copy.QVw"), "--update-rate", "99", "-o", out},
         2,
         "the update rate in Hz must be a whole number from 5000 to 10000"},
        {{"compile", dir.file("copy.QVw"), "-o", dir.file("copy.QVw")},
         2,
         "would replace the input"},
    };
    for (const auto& c : cases) {
        const auto r = runCli(c.args);
        EXPECT_EQ(c.exitCode, r.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    // None of the failing cases may leave out.bin behind, and copy.QVw keeps its bytes after being
    // named as its own output.
    EXPECT_FALSE(dir.exists("out.bin"));
    EXPECT_EQ(encodeSegmentFile({segment(1)}), dir.read("copy.QVw"));
}

TEST(CliCompile, RaisesSlowFrequenciesAsTheEditorDoesUnlessFineFrequenciesAreAsked) {
    test::TempAppFolder dir;
    SegmentRecord slow = segment(1);
    slow.frequency[0] = 0.05f;
    SegmentRecord tenth = slow;
    tenth.frequency[0] = 0.1f;
    dir.write("slow.QVw", encodeSegmentFile({slow}));
    dir.write("tenth.QVw", encodeSegmentFile({tenth}));
    // Compiles the one-record session with the extra options into o.QVd and returns that record's
    // first frequency code.
    const auto codeOf = [&](const QStringList& extra, const QString& session) {
        EXPECT_EQ(0,
                  runCli(QStringList{"compile", dir.file(session), "-o", dir.file("o.QVd")} + extra)
                      .exitCode);
        return decodeCompiled(dir.read("o.QVd")).frequencyCodes[0];
    };
    const int raised = codeOf({}, "tenth.QVw");
    // By default 0.05 Hz compiles to the same code as 0.1 Hz, while --fine-freq gives 0.05 Hz a
    // different code.
    EXPECT_EQ(raised, codeOf({}, "slow.QVw"));
    EXPECT_NE(raised, codeOf({"--fine-freq"}, "slow.QVw"));
}

// On random sessions (minutes with a fraction, frequencies below 0.1 Hz) the commands agree with
// each other: a normalized file is settled, keeps the session time, and compiles as the original.
TEST(CliCommands, AgreeOnRandomSessions) {
    test::TempAppFolder dir;
    // A fixed seed gives the same twelve rounds on every run, so a failing round can be reproduced
    // by its number.
    std::mt19937 random(20261213);
    // Segment times in the forms normalize has to settle: fractional minutes, a leading point,
    // bare seconds and a time below the shortest one.
    const QStringList times = {"1.5:00", ".5:00.0", "0:07.3", "2.25:10", "45", "0:00.1", "10:00"};
    for (int round = 0; round < 12; ++round) {
        std::vector<SegmentRecord> records;
        const int count = 1 + int(random() % 6);
        for (int n = 1; n <= count; ++n) {
            SegmentRecord r = segment(n);
            r.segmentTime = times[int(random() % times.size())];
            for (float& f : r.frequency)
                f = 0.002f + float(random() % 1000) / 10000.0f;
            records.push_back(r);
        }
        dir.write("r.QVw", encodeSegmentFile(records));
        ASSERT_EQ(0, runCli({"normalize", dir.file("r.QVw"), "-o", dir.file("n.QVw")}).exitCode);
        ASSERT_EQ(0, runCli({"normalize", dir.file("n.QVw"), "-o", dir.file("m.QVw")}).exitCode);
        // Normalizing an already normalized file must change nothing, byte for byte.
        EXPECT_EQ(dir.read("n.QVw"), dir.read("m.QVw")) << round;
        EXPECT_EQ(runCli({"time", dir.file("r.QVw")}).out, runCli({"time", dir.file("n.QVw")}).out);
        for (const QString& name : QStringList{"r", "n"})
            ASSERT_EQ(0, runCli({"compile", dir.file(name + ".QVw"), "-o", dir.file(name + ".QVd")})
                             .exitCode);
        // Compiling the original and the normalized file must give identical bytes.
        EXPECT_EQ(dir.read("r.QVd"), dir.read("n.QVd")) << round;
    }
}
