// Ctrl-C and SIGTERM in the middle of an upload or a restore, sent the moment the progress bar on
// the terminal shows the transfer under way: one line on how far it got, the exit code a shell
// expects, the unit's session table whole (as before, or empty, never a part of the new one), and
// nothing left in the temporary folder.

#include "TransferCliFixture.h"
#include "transfer/FlashMap.h"

#include <QDir>
#include <QRegularExpression>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// The progress bar's last figure on the terminal; -1 before it shows.
int shownPercent(const QString& terminal) {
    static const QRegularExpression figure(R"((\d+)%)");
    int percent = -1;
    for (auto m = figure.globalMatch(terminal); m.hasNext();)
        percent = m.next().captured(1).toInt();
    return percent;
}

// The lines the terminal shows once the bar's redraws are taken out.
QStringList linesBesideTheBar(const QString& terminal) {
    QStringList lines;
    for (const QString& line : terminal.split(QRegularExpression("[\r\n]"), Qt::SkipEmptyParts))
        if (!line.contains("] ")) lines << line;
    return lines;
}

QByteArray tableOf(const QByteArray& flash) {
    return flash.mid(flashmap::SessionTableAddress, 512);
}

class InterruptCli : public TransferCli {
  protected:
    void SetUp() override {
        if (!QFileInfo::exists(simExecutable())) GTEST_SKIP() << "quorvel-sim is not built";
        // Each answer a little late, so a transfer takes seconds and a signal lands inside it.
        start({"--reply-delay", "15"});
        environment.insert("TMPDIR", tmp.path());
    }

    // Runs quorvel-cli on a terminal and sends `signal` once its bar shows `label` at work.
    CliResult interrupt(const QStringList& args, const QString& label, int signal) {
        CliOnTerminal cli(args, environment);
        EXPECT_TRUE(cli.started());
        const bool working = cli.waitFor([&](const QString& shown) {
            const int percent = shownPercent(shown);
            return shown.contains(label + " [") && percent > 0 && percent < 60;
        });
        EXPECT_TRUE(working) << "the progress bar did not show the transfer at work";
        cli.signal(signal);
        return cli.finish();
    }

    void expectOneLineAndNoLeftovers(const CliResult& r, const QString& start) {
        const QStringList lines = linesBesideTheBar(r.err);
        ASSERT_EQ(lines.size(), 1) << r.err.toStdString();
        EXPECT_TRUE(lines[0].startsWith(start)) << lines[0].toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(
            QDir(tmp.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            << QDir(tmp.path())
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                   .join(' ')
                   .toStdString();
    }

    QTemporaryDir tmp;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

} // namespace

TEST_F(InterruptCli, AnInterruptedUploadLeavesTheTableAsItWas) {
    struct Case {
        const char* mode;
        int signal;
        int exitCode;
        const char* tableNow;
    };
    const Case cases[] = {
        {"--append", SIGINT, 130,
         "The session table was not changed: the sessions stored before are still there."},
        {"--overwrite", SIGTERM, 143,
         "The session table is empty: the unit holds no sessions now."},
    };
    const QString small = writeSession(files, "small", 2, 3);
    const QString big = writeSession(files, "big", 60, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(runCli({"upload", "--port", sim->link, "--overwrite", small}).exitCode, 0);
        const auto r =
            interrupt({"upload", "--port", sim->link, c.mode, big}, "Uploading", c.signal);
        EXPECT_EQ(r.exitCode, c.exitCode);
        expectOneLineAndNoLeftovers(r,
                                    "quorvel-cli upload: Interrupted: The upload stopped after ");
        EXPECT_TRUE(r.err.contains(c.tableNow)) << r.err.toStdString();
        const auto unit = runCli({"unit", "--port", sim->link});
        EXPECT_TRUE(unit.out.contains(c.signal == SIGINT ? "sessions: 1\n" : "sessions: 0\n"))
            << unit.out.toStdString();
    }
}

TEST_F(InterruptCli, AnInterruptedRestoreLeavesAnEmptyTableNeverAPartOfTheArchive) {
    const QString big = writeSession(files, "big", 60, 7);
    const QString small = writeSession(files, "small", 2, 3);
    ASSERT_EQ(
        runCli({"upload", "--port", sim->link, "--overwrite", "--no-verify", big, small}).exitCode,
        0);
    const QString archive = files.file("unit.QVk");
    ASSERT_EQ(runCli({"archive", "--port", sim->link, "-o", archive}).exitCode, 0);

    const auto r = interrupt({"restore", "--port", sim->link, archive}, "Restoring", SIGINT);
    EXPECT_EQ(r.exitCode, 130);
    expectOneLineAndNoLeftovers(r, "quorvel-cli restore: Interrupted: The restore stopped after ");
    EXPECT_TRUE(r.err.contains("The session table is empty: the unit holds no sessions now."))
        << r.err.toStdString();
    EXPECT_EQ(tableOf(flash()), QByteArray(512, char(0xFF)));
}
