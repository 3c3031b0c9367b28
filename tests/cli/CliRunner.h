#pragma once
// Runs quorvel-cli as its own process and collects what it printed.

#include "link/SimProcess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorvel::test {

struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// The command's application folder is QUORVEL_HOME when the test set it, else a scratch folder.
CliResult runCli(const QStringList& args, const QString& workingFolder = {});
// Runs a shell script in which $CLI is quorvel-cli: for file names given as raw bytes, and for
// outputs a QProcess cannot set up (a full disk, a closed stdout).
CliResult runShell(const QString& script, const QString& workingFolder = {});

// quorvel-sim, built beside quorvel-cli (build/src/sim next to build/src/cli).
QString simExecutable();

// A unit served by that quorvel-sim.
struct Sim : SimProcess {
    Sim() : SimProcess(simExecutable()) {}
};

} // namespace quorvel::test
