#pragma once
// The subcommands of quorvel-cli. Each takes its own arguments (after the subcommand's name),
// prints errors as one line on stderr and returns the process exit code.

#include <QStringList>
#include <QTextStream>

namespace quorvel::cli {

struct Io {
    QTextStream& out;
    QTextStream& err;
};

int runInfo(const QStringList& args, Io& io);      // session summary
int runNormalize(const QStringList& args, Io& io); // repair every segment into a new file
int runTime(const QStringList& args, Io& io);      // total session time
int runCompile(const QStringList& args, Io& io);   // working compile to 97-byte records
int runStream(const QStringList& args, Io& io);    // the session's upload byte stream
int runS19(const QStringList& args, Io& io);       // S-record to code-update file
int runUnit(const QStringList& args, Io& io);      // versions and settings of a unit
int runRun(const QStringList& args, Io& io);       // play a session live on the unit
int runStop(const QStringList& args, Io& io);      // stop what the unit plays
int runMode(const QStringList& args, Io& io);      // set the unit's operating mode
int runHeader(const QStringList& args, Io& io);    // the stored session's header lines

} // namespace quorvel::cli
