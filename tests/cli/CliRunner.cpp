#include "CliRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace quorvel::test {

CliResult runCli(const QStringList& args, const QString& workingFolder) {
    QProcess p;
    if (!workingFolder.isEmpty()) p.setWorkingDirectory(workingFolder);
    p.start(QUORVEL_CLI, args);
    p.waitForFinished(60000);
    CliResult r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

QString simExecutable() {
    return QFileInfo(QUORVEL_CLI).dir().absoluteFilePath("../sim/quorvel-sim");
}

} // namespace quorvel::test
