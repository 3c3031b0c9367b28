// quorvel-cli unit against quorvel-sim on a pseudo-terminal.

#include "CliRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::runCli;
using quorvel::test::Sim;
using quorvel::test::simExecutable;

// The serial number comes from the --serial option. With no sessions stored, the next free address
// is 0x6C00.
TEST(CliUnit, PrintsTheUnitsVersionsSettingsAndSessions) {
    // Skips rather than fails where the simulator executable has not been built.
    if (!QFileInfo::exists(simExecutable())) GTEST_SKIP() << "quorvel-sim is not built";
    Sim sim;
    ASSERT_TRUE(sim.start({"--serial", "654321"}));
    const auto r = runCli({"unit", "--port", sim.link});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "OS version: 2.0.03\ncore version: 1.5.00\nserial number: 654321\n"
                     "update rate: 7812 Hz\nsessions: 0\nnext free address: 0x6C00\n");
}

TEST(CliUnit, ASilentOrAbsentUnitIsNotResponding) {
    if (!QFileInfo::exists(simExecutable())) GTEST_SKIP() << "quorvel-sim is not built";
    Sim sim;
    // Silent from the start, the unit gives exit code 1, the not-responding line and nothing on
    // stdout. Without --port the command is refused with 2.
    ASSERT_TRUE(sim.start({"--silent-after", "0"}));
    const auto r = runCli({"unit", "--port", sim.link});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "quorvel-cli unit: The Quorvel unit is not responding. Check to see if the "
                     "unit is on. Check the USB connection.\n");
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(runCli({"unit"}).exitCode, 2);
}

TEST(CliUnit, ARejectedOrGarbledMessageThatIsResentAndAnsweredIsNoFailure) {
    if (!QFileInfo::exists(simExecutable())) GTEST_SKIP() << "quorvel-sim is not built";
    // Rejecting every second message or garbling every third still lets a resend get through, so
    // the command succeeds.
    for (const QStringList& faults :
         {QStringList{"--reject-every", "2"}, QStringList{"--corrupt-every", "3"}}) {
        Sim sim;
        ASSERT_TRUE(sim.start(faults));
        const auto r = runCli({"unit", "--port", sim.link});
        EXPECT_EQ(r.exitCode, 0) << faults.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("sessions: 0\n"));
    }
}

TEST(CliUnit, EachWayTheLinkGivesUpHasItsOwnLine) {
    if (!QFileInfo::exists(simExecutable())) GTEST_SKIP() << "quorvel-sim is not built";
    // With every message rejected, unplugged or shut down after the first, no resend can succeed.
    // Each fault ends in exit code 1 and its own single line.
    const struct {
        QStringList faults;
        const char* line;
    } cases[] = {
        {{"--reject-every", "1"}, "quorvel-cli unit: Quorvel unit can not process message.\n"},
        // The port is named as the user gave it.
        {{"--unplug-after", "1"}, "quorvel-cli unit: Lost contact with %1 port.\n"},
        {{"--shutdown-after", "1"}, "quorvel-cli unit: Quorvel is shutting down.\n"},
    };
    for (const auto& c : cases) {
        Sim sim;
        ASSERT_TRUE(sim.start(c.faults));
        const auto r = runCli({"unit", "--port", sim.link});
        EXPECT_EQ(r.exitCode, 1) << c.faults.join(' ').toStdString();
        // %1 is filled with the port path exactly as passed to --port.
        EXPECT_EQ(r.err, QString(c.line).arg(sim.link)) << c.faults.join(' ').toStdString();
    }
    QTemporaryDir dir;
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A path that does not exist and an empty plain file both fail as ports. Each gives exit code
    // 1 and a single line that starts with the path.
    for (const QString& port : {dir.filePath("missing"), dir.filePath("plain")}) {
        const auto r = runCli({"unit", "--port", port});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.startsWith("quorvel-cli unit: " + port + ": ")) << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1);
    }
}
