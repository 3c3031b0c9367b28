#include "CliRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace quorvel::test {

namespace {

// The command line's application folder: the one the test names in QUORVEL_HOME, else a scratch
// folder of this test run, never the user's own.
QProcessEnvironment cliEnvironment() {
    static QTemporaryDir scratchHome;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("QUORVEL_HOME")) env.insert("QUORVEL_HOME", scratchHome.path());
    return env;
}

CliResult finish(QProcess& p) {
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

QString simExecutable() {
    return QFileInfo(QUORVEL_CLI).dir().absoluteFilePath("../sim/quorvel-sim");
}

} // namespace quorvel::test
