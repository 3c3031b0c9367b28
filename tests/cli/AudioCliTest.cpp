// quorvel-cli codec and settings against quorvel-sim on a pseudo-terminal.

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

// Every case names a port path that does not exist, so a case that got past the argument checks
// would fail on opening the port instead of printing the expected line. The refusal therefore has
// to come before the unit is asked. Each case expects exit code 2 and an empty stdout.
TEST(CliCodec, RefusesWhatThePanelRefusesBeforeAskingTheUnit) {
    const struct {
        QStringList args;
        int exitCode;
        const char* firstLine;
    } cases[] = {
        {{"60", "0", "--page", "1"}, 2, "quorvel-cli codec: register 60 is refused on page 1"},
        {{"1", "1"}, 2, "quorvel-cli codec: value 1 is refused for register 1 on page 0"},
        {{"20", "0"}, 2, "quorvel-cli codec: register 20 is refused on page 0"},
        {{"0", "0", "--page", "1"},
         2,
         "quorvel-cli codec: value 0 is refused for register 0 on page 1"},
        {{"x", "1"}, 2, "quorvel-cli codec: REGISTER must be a number from 0 to 255, not 'x'"},
        {{"5", "256"}, 2, "quorvel-cli codec: VALUE must be a number from 0 to 255, not '256'"},
        {{"5", "1", "--page", "2"}, 2, "quorvel-cli codec: --page takes 0 or 1"},
    };
    for (const auto& c : cases) {
        // The fixed "codec --port" prefix is joined in front of each case's own arguments, so the
        // cases list only what differs.
        const auto r = runCli(QStringList{"codec", "--port", "/nonexistent/unit"} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        // section('\n', 0, 0) keeps the text up to the first newline, so anything printed after
        // the reason, such as usage text, does not affect the match.
        EXPECT_EQ(r.err.section('\n', 0, 0), c.firstLine) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // A register given without a value is an argument error as well, with code 2.
    EXPECT_EQ(runCli({"codec", "--port", "/nonexistent/unit", "5"}).exitCode, 2);
    // Help needs no port, exits with 0 and must mention the --page option the cases above use.
    const auto help = runCli({"codec", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--page")) << help.out.toStdString();
}

TEST(CliCodec, WritesADac32RegisterAndRefusesAClassicCodec) {
    // Skips rather than fails when the simulator binary is absent from the build.
    if (!QFileInfo::exists(simExecutable())) GTEST_SKIP() << "quorvel-sim is not built";
    Sim dac32;
    // With no options the simulator answers as a core-1500 unit, as the settings test reads. The
    // --core 1105 start below gives the unit that is refused.
    ASSERT_TRUE(dac32.start({}));
    const auto r = runCli({"codec", "--port", dac32.link, "45", "150"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Before writing, the command reads register 0 and reports which page the codec is on.
    EXPECT_EQ(r.out, "register 0 = 0: the codec is on page 0\npage 0 register 45 = 150\n");
    // A page-1 write selects page 1, writes there and returns to page 0: the page-0 register
    // keeps its value and is what a read finds.
    const auto paged = runCli({"codec", "--port", dac32.link, "--page", "1", "45", "7"});
    ASSERT_EQ(paged.exitCode, 0) << paged.err.toStdString();
    EXPECT_EQ(paged.out, "register 0 = 1: the codec is on page 1\npage 1 register 45 = 7\n"
                         "register 0 = 0: the codec is on page 0\n");
    // Reads register 45 through the separate read command, which prints it as register:value. It
    // must still show 150 after the page-1 write of 7.
    const auto read = runCli({"read", "--port", dac32.link, "--register", "45"});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(read.out, "45:150\n");

    Sim classic;
    ASSERT_TRUE(classic.start({"--core", "1105"}));
    const auto refused = runCli({"codec", "--port", classic.link, "45", "150"});
    // Exit code 1, not 2: the arguments were right and the unit itself rules the write out.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "quorvel-cli codec: the unit has core version 1105; the register "
                           "write is for the DAC32 codec of core 1500\n");
}

TEST(CliSettings, PrintsTheBlockAndRestoresTheFactoryVolumes) {
    if (!QFileInfo::exists(simExecutable())) GTEST_SKIP() << "quorvel-sim is not built";
    Sim sim;
    ASSERT_TRUE(sim.start({}));
    const auto fresh = runCli({"settings", "--port", sim.link});
    ASSERT_EQ(fresh.exitCode, 0) << fresh.err.toStdString();
    const QStringList lines = fresh.out.split('\n');
    // At least 18 lines are needed before the checks index as far as lines[16]. A trailing newline
    // adds an empty last item to the split.
    ASSERT_GE(lines.size(), 18) << fresh.out.toStdString();
    EXPECT_EQ(lines[0], "core version: 1500");
    EXPECT_EQ(lines[1], "update rate: 7812 Hz");
    EXPECT_EQ(lines[3], "codec master clock: 12288000 Hz");
    EXPECT_EQ(lines[9], "default volumes AS: right input -24.1 dB, left input -24.1 dB, left AS "
                        "-3.0 dB, right AS -3.0 dB, left DAC -24 dB, right DAC -24 dB");
    EXPECT_EQ(lines[10], "audio strobe colours: right none, left red green blue");
    EXPECT_EQ(lines[11], "audio strobe gains: right 6, left 6");
    EXPECT_EQ(lines[12], "audio strobe noise floor: 16");
    EXPECT_EQ(lines[13], "biofeedback red: frequency 12.00 Hz to 12.00 Hz, brightness 19% to "
                         "19%, duty cycle 19% to 19%");
    EXPECT_EQ(lines[16], "biofeedback repeats: 48");

    // The restore also prints the settings block, and that printout is compared below with a
    // separate read.
    const auto restored = runCli({"settings", "--port", sim.link, "--restore-defaults"});
    ASSERT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    // The unit keeps them: a later read shows the factory table.
    const auto again = runCli({"settings", "--port", sim.link});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    // A fresh read must print the same block as the restore did, so the restore's printout shows
    // what the unit now holds.
    EXPECT_EQ(again.out, restored.out);
    const QStringList after = again.out.split('\n');
    EXPECT_EQ(after[4], "default volumes SES: right input -10.0 dB, left input -10.0 dB, left AS "
                        "Mute, right AS Mute, left DAC -10 dB, right DAC -10 dB");
    // A stored digital volume of 128 is the unit's mute, whatever the slider can show.
    EXPECT_EQ(after[6], "default volumes dL1: right input Mute, left input Mute, left AS Mute, "
                        "right AS Mute, left DAC Mute, right DAC Mute");
    // The gains change from 6 to 20, so the restore writes more than the volume table.
    EXPECT_EQ(after[11], "audio strobe gains: right 20, left 20");
}

TEST(CliSettings, RestoringDefaultsNeedsTheDac32) {
    if (!QFileInfo::exists(simExecutable())) GTEST_SKIP() << "quorvel-sim is not built";
    Sim sim;
    ASSERT_TRUE(sim.start({"--core", "1105"}));
    const auto r = runCli({"settings", "--port", sim.link, "--restore-defaults"});
    // Exit code 1 with a one-line reason, as for the codec write on the same core.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "quorvel-cli settings: the unit has core version 1105; the default volumes "
                     "belong to the DAC32 codec of core 1500\n");
    // Reading the settings still works on the classic unit; only the restore is refused.
    const auto read = runCli({"settings", "--port", sim.link});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_TRUE(read.out.contains("audio strobe gains: right 0, left 0\n"));
}

TEST(CliSettings, AnInterruptedRestoreIsPutBackByARerun) {
    if (!QFileInfo::exists(simExecutable())) GTEST_SKIP() << "quorvel-sim is not built";
    QTemporaryDir home;
    // The command keeps its saved copy of the settings under QUORVEL_HOME. cliEnvironment passes a
    // value set here through unchanged, so the test knows where that copy goes.
    qputenv("QUORVEL_HOME", home.path().toLocal8Bit());
    const QString image = home.filePath("unit.img");
    // Returns the 0x200 bytes at offset 0x2A00 of the simulator's flash image, or an empty array
    // when the image cannot be opened, which then fails every comparison.
    const auto settingsPage = [&] {
        QFile f(image);
        return f.open(QIODevice::ReadOnly) ? f.readAll().mid(0x2A00, 0x200) : QByteArray();
    };
    QByteArray original;
    {
        // Once for the unit's own block, then a store the unit falls silent in right after the
        // page erase: opening (2 frames), stop, version, settings, mode, erase.
        Sim sim;
        // The same image file is handed to each simulator in turn, so each one starts from the
        // flash the previous one left.
        ASSERT_TRUE(sim.start({"--flash", image}));
        ASSERT_EQ(runCli({"settings", "--port", sim.link}).exitCode, 0);
        // Only the first 64 bytes are kept as the block. The final check expects the other 0x200 -
        // 64 bytes of the page to be erased.
        original = settingsPage().left(64);
    }
    {
        Sim sim;
        ASSERT_TRUE(sim.start({"--flash", image, "--silent-after", "7"}));
        const auto r = runCli({"settings", "--port", sim.link, "--restore-defaults"});
        // The failed store ends with code 1, and the message names the kept copy and asks for the
        // same command again.
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains("The unit's settings page may now be erased or only partly "
                                   "written. Its settings as they were are kept in " +
                                   home.filePath("UnitSettings-123456.QVs") +
                                   ": give the same command again"))
            << r.err.toStdString();
    }
    // After the unit went silent, the page reads as all 0xFF: erased, with nothing written back.
    EXPECT_EQ(settingsPage(), QByteArray(0x200, char(0xFF)));
    {
        Sim sim;
        ASSERT_TRUE(sim.start({"--flash", image}));
        // The page is erased at this point, yet the final check expects the unit's own first bytes
        // back. So the rerun must take the block from the copy kept in QUORVEL_HOME, not from the
        // unit.
        const auto r = runCli({"settings", "--port", sim.link, "--restore-defaults"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("update rate: 7812 Hz\n")) << r.out.toStdString();
    }
    // Unset so that later tests in the same process get the scratch folder of cliEnvironment
    // again.
    qunsetenv("QUORVEL_HOME");
    // The unit's own block with the factory volumes (offsets 15..50), the rest of the page erased.
    QByteArray expected = original;
    const uint8_t factory[6][6] = {{148, 148, 127, 148, 148, 148}, {148, 148, 127, 148, 148, 148},
                                   {127, 127, 127, 148, 148, 148}, {127, 127, 127, 148, 148, 148},
                                   {20, 20, 128, 128, 128, 128},   {20, 20, 128, 128, 128, 128}};
    // Row k of the table goes to offsets 15 + 6k through 20 + 6k. For example, row 0 lands at
    // 15..20 and row 5 at 45..50.
    for (int k = 0; k < 6; ++k)
        for (int m = 0; m < 6; ++m)
            expected[15 + 6 * k + m] = char(factory[k][m]);
    // Apart from the volume bytes, the block must match what was read before the failed store,
    // followed by erased bytes.
    EXPECT_EQ(settingsPage(), expected + QByteArray(0x200 - 64, char(0xFF)));
}
