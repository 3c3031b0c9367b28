// quorvel-cli run, stop, mode and header against quorvel-sim on a pseudo-terminal.

#include "CliRunner.h"
#include "control/StoredSession.h"
#include "link/SimProcess.h"
#include "session/SegmentRecord.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::runCli;
using quorvel::test::simExecutable;
using quorvel::test::Sim;

namespace {

// A session file of `count` one-second segments, the second starting a loop of two played twice.
QString sessionFile(const QString& folder, int count) {
    // Returns an empty path when the file cannot be written in full, and the commands given that
    // path then fail.
    QByteArray bytes;
    for (int k = 1; k <= count; ++k) {
        SegmentRecord r = defaultSegment('.', true);
        r.segmentNumber = int16_t(k);
        r.segmentTime = " 0:01.0";
        if (k == 2) {
            r.flags |= SegmentFlag::LoopStart;
            r.loopRepeat = 2;
            r.loopLength = 2;
        }
        bytes += encodeRecord(r);
    }
    const QString path = folder + "/live.QVw";
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? path : QString();
}

// A macro, so that each test skips instead of failing when the simulator is not built.
#define NEEDS_SIM                                                                                  \
    if (!QFileInfo::exists(simExecutable())) GTEST_SKIP() << "quorvel-sim is not built"

} // namespace

TEST(CliControl, RunPlaysARangeWithItsLoopOrTheWholeSession) {
    NEEDS_SIM;
    Sim sim;
    ASSERT_TRUE(sim.start({}));
    const QString session = sessionFile(sim.dir.path(), 4);
    auto r = runCli({"run", "--port", sim.link, session, "--from", "1", "--to", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "segments sent: 7\n"); // 1, then 2 3 three times: a repeat count of 2
    r = runCli({"run", "--port", sim.link, session});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The whole session plays 1, then 2 3 three times, then 4: eight segments.
    EXPECT_EQ(r.out, "segments sent: 8\n");
    EXPECT_EQ(runCli({"stop", "--port", sim.link}).exitCode, 0);
}

TEST(CliControl, RunWaitsForAUnitThatAsksToWait) {
    NEEDS_SIM;
    Sim sim;
    // The simulator asks the command to wait four tenths of a second, so the run must take at
    // least 400 ms before it reports the segment sent.
    ASSERT_TRUE(sim.start({"--wait-tenths", "4"}));
    QElapsedTimer clock;
    clock.start();
    const auto r = runCli({"run", "--port", sim.link, sessionFile(sim.dir.path(), 1)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "segments sent: 1\n");
    EXPECT_GE(clock.elapsed(), 400);
}

TEST(CliControl, ModeAndHeader) {
    NEEDS_SIM;
    UnitFlash flash;
    const HeaderLines lines{"QV-7",     "Morning",   "Someone",
                            "1/1/2026", "0:20:00.0", QString(90, 'x')};
    // The header is stored into a flash image that the simulator loads. The last line is 90
    // characters long and must come back whole.
    test::storeSessionHeader(flash, lines);
    QTemporaryDir images;
    const QString image = images.filePath("unit.bin");
    ASSERT_TRUE(flash.saveImage(image, nullptr));
    Sim sim;
    ASSERT_TRUE(sim.start({"--flash", image}));

    EXPECT_EQ(runCli({"mode", "--port", sim.link, "3"}).exitCode, 0);
    // A mode number out of range, a negative one and a word are argument errors with code 2.
    for (const char* bad : {"6", "-1", "PC"}) {
        const auto r = runCli({"mode", "--port", sim.link, bad});
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_TRUE(r.err.startsWith("quorvel-cli mode: ")) << r.err.toStdString();
    }
    const auto r = runCli({"header", "--port", sim.link});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringList(lines.begin(), lines.end()).join('\n') + "\n");
}

TEST(CliControl, FailuresAreOneLineWithAnExitCode) {
    NEEDS_SIM;
    Sim sim;
    ASSERT_TRUE(sim.start({}));
    // A freshly started simulator holds no session, so header fails with code 1.
    auto r = runCli({"header", "--port", sim.link});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "quorvel-cli header: the unit holds no session\n");

    r = runCli({"run", "--port", sim.link, sim.dir.filePath("missing.QVw")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith("quorvel-cli run: ")) << r.err.toStdString();
    EXPECT_EQ(r.err.count('\n'), 1);

    const QString absent = sim.dir.filePath("nothing-here");
    // A port path that does not exist fails with code 1 on one line, starting with that path.
    r = runCli({"stop", "--port", absent});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith("quorvel-cli stop: " + absent + ": ")) << r.err.toStdString();
    EXPECT_EQ(r.err.count('\n'), 1);

    // Argument errors give 2: a missing session file, --from 0, and header without --port. Help
    // gives 0.
    EXPECT_EQ(runCli({"run", "--port", sim.link}).exitCode, 2);
    EXPECT_EQ(runCli({"run", "--port", sim.link, "x.QVw", "--from", "0"}).exitCode, 2);
    EXPECT_EQ(runCli({"run", "--help"}).exitCode, 0);
    EXPECT_EQ(runCli({"header"}).exitCode, 2);
}
