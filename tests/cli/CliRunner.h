#pragma once
// Runs quorvel-cli as its own process and collects what it printed.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorvel::test {

struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

CliResult runCli(const QStringList& args, const QString& workingFolder = {});
// Runs a shell script in which $CLI is quorvel-cli: for file names given as raw bytes, and for
// outputs a QProcess cannot set up (a full disk, a closed stdout).
CliResult runShell(const QString& script, const QString& workingFolder = {});

} // namespace quorvel::test
