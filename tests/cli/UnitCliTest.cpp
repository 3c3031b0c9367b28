// quorvel-cli unit against quorvel-sim on a pseudo-terminal.

#include "CliRunner.h"
#include "link/SimProcess.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::runCli;
using quorvel::test::simExecutable;
using Sim = quorvel::test::Sim;

namespace {} // namespace

TEST(CliUnit, PrintsTheUnitsVersionsSettingsAndSessions) {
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
    ASSERT_TRUE(sim.start({"--silent-after", "0"}));
    for (const QString& port : {sim.link, sim.dir.filePath("nothing-here")}) {
        const auto r = runCli({"unit", "--port", port});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.startsWith("quorvel-cli unit: The Quorvel unit is not responding."))
            << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_EQ(runCli({"unit"}).exitCode, 2);
}
