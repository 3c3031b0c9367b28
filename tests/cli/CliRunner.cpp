/*
 * Starts quorvel-cli as a child process in three ways: runCli with the given arguments, runShell
 * through /bin/sh with $CLI naming the program, and CliOnTerminal with stderr on a
 * pseudo-terminal. All of them take their environment from cliEnvironment, so a command writes
 * into the user's own application folder only if QUORVEL_HOME says so. The finish helpers wait for
 * the end and collect the exit code and outputs, giving -1 when the program did not exit normally.
 * CliOnTerminal gathers what the terminal showed into shown_ through readTerminal, which waitFor
 * and finish call; finish returns that text as err.
 */
#include "CliRunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <QProcess>
#include <QTemporaryDir>

namespace quorvel::test {

namespace {

// The command line's application folder: the one the test names in QUORVEL_HOME, else a scratch
// folder of this test run, never the user's own.
QProcessEnvironment cliEnvironment() {
    // Static, so one scratch folder serves the whole test run; it is created on first use and
    // removed when the test program exits.
    static QTemporaryDir scratchHome;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("QUORVEL_HOME")) env.insert("QUORVEL_HOME", scratchHome.path());
    return env;
}

CliResult finish(QProcess& p) {
    // Waits at most 60 s, then takes the exit status and both outputs as they stand.
    p.waitForFinished(60000);
    CliResult r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

} // namespace

CliResult runCli(const QStringList& args, const QString& workingFolder) {
    QProcess p;
    if (!workingFolder.isEmpty()) p.setWorkingDirectory(workingFolder);
    p.setProcessEnvironment(cliEnvironment());
    p.start(QUORVEL_CLI, args);
    return finish(p);
}

CliResult runShell(const QString& script, const QString& workingFolder) {
    QProcess p;
    if (!workingFolder.isEmpty()) p.setWorkingDirectory(workingFolder);
    QProcessEnvironment env = cliEnvironment();
    env.insert("CLI", QUORVEL_CLI);
    p.setProcessEnvironment(env);
    p.start("/bin/sh", {"-c", script});
    return finish(p);
}

CliOnTerminal::CliOnTerminal(const QStringList& args, const QProcessEnvironment& environment) {
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal, and O_CLOEXEC
    // keeps the master side out of the child.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        if (master >= 0) ::close(master);
        return;
    }
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0) {
        ::close(master);
        return;
    }
    master_ = master;
    process_.setProcessEnvironment(environment);
    // Runs in the child between fork and exec, so only the child's stderr goes to the terminal;
    // stdout stays the QProcess pipe that finish reads.
    process_.setChildProcessModifier([slave] { ::dup2(slave, STDERR_FILENO); });
    process_.start(QUORVEL_CLI, args);
    process_.waitForStarted(5000);
    // Only the program holds the terminal now: its end shows as the end of the terminal.
    ::close(slave);
}

CliOnTerminal::~CliOnTerminal() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(3000);
    }
    if (master_ >= 0) ::close(master_);
}

void CliOnTerminal::readTerminal(int waitMs) {
    pollfd p{master_, POLLIN, 0};
    // When nothing arrives within waitMs, shown_ is left as it was. Otherwise one read of up to
    // 4096 bytes is appended.
    if (::poll(&p, 1, waitMs) <= 0) return;
    char buffer[4096];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) shown_ += QString::fromLocal8Bit(buffer, int(n));
}

bool CliOnTerminal::waitFor(const std::function<bool(const QString&)>& seen, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!seen(shown_)) {
        // A terminal that failed to open ends the wait at once with false rather than polling an
        // invalid descriptor.
        if (clock.elapsed() > limitMs || master_ < 0) return false;
        readTerminal(20);
    }
    return true;
}

void CliOnTerminal::signal(int number) {
    ::kill(pid_t(process_.processId()), number);
}

CliResult CliOnTerminal::finish() {
    process_.waitForFinished(60000);
    // What is still in the terminal's buffer.
    for (int i = 0; i < 50 && master_ >= 0; ++i) {
        const qsizetype before = shown_.size();
        readTerminal(10);
        if (shown_.size() == before) break;
    }
    CliResult r;
    r.exitCode = process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    r.out = QString::fromLocal8Bit(process_.readAllStandardOutput());
    r.err = shown_;
    return r;
}

QString simExecutable() {
    return QFileInfo(QUORVEL_CLI).dir().absoluteFilePath("../sim/quorvel-sim");
}

} // namespace quorvel::test
