#include "CliRunner.h"

#include <QProcess>

namespace quorvel::test {

namespace {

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
    p.start(QUORVEL_CLI, args);
    return finish(p);
}

CliResult runShell(const QString& script, const QString& workingFolder) {
    QProcess p;
    if (!workingFolder.isEmpty()) p.setWorkingDirectory(workingFolder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CLI", QUORVEL_CLI);
    p.setProcessEnvironment(env);
    p.start("/bin/sh", {"-c", script});
    return finish(p);
}

} // namespace quorvel::test
