#pragma once
// Runs quorvel-cli as its own process and collects what it printed.

#include "link/SimProcess.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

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

// quorvel-cli with its stderr on a pseudo-terminal, as a user at a terminal runs it: the progress
// bar shows, and the test can send the process a signal when the bar says it is at work.
class CliOnTerminal {
  public:
    CliOnTerminal(const QStringList& args, const QProcessEnvironment& environment);
    ~CliOnTerminal();
    CliOnTerminal(const CliOnTerminal&) = delete;
    CliOnTerminal& operator=(const CliOnTerminal&) = delete;

    bool started() const { return master_ >= 0; }
    // Reads the terminal until `seen` holds for all it showed; false after `limitMs`.
    bool waitFor(const std::function<bool(const QString&)>& seen, int limitMs = 30000);
    void signal(int number);
    // Waits for the end; `err` is all the terminal showed.
    CliResult finish();

  private:
    void readTerminal(int waitMs);

    QProcess process_;
    int master_ = -1;
    QString shown_;
};

// quorvel-sim, built beside quorvel-cli (build/src/sim next to build/src/cli).
QString simExecutable();

// A unit served by that quorvel-sim.
struct Sim : SimProcess {
    Sim() : SimProcess(simExecutable()) {}
};

} // namespace quorvel::test
