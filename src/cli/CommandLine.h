#pragma once
// The command line of quorvel-cli: a table of subcommands, each with the options it takes, read
// with QCommandLineParser. Help goes to stdout with exit code 0; wrong arguments give the reason
// and the usage on stderr with exit code 2; a failed command gives exactly one line on stderr,
// "quorvel-cli COMMAND: reason", with exit code 1.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>

namespace quorvel::cli {

constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

struct Io {
    QTextStream& out;
    QTextStream& err;
};

class Invocation;

struct CommandSpec {
    QString name;
    QString arguments; // the synopsis after the name, e.g. "SESSION.QVw -o OUT.QVd"
    QString summary;   // one line for the overview
    // Options with a value name take one value and may be given once; the others are switches.
    QList<QCommandLineOption> options;
    QStringList required; // names of the options the command cannot do without
    int minPositional = 0;
    int maxPositional = 0; // -1 for any number
    std::function<int(Invocation&)> run;
};

// One run of a subcommand: what its command line said, and the ways to end it.
class Invocation {
  public:
    Invocation(const CommandSpec& command, const QCommandLineParser& parser, Io& io);

    const CommandSpec& command() const { return command_; }
    QStringList positional() const;
    bool isSet(const QString& option) const;
    // The option's value, or nothing when it was not given.
    std::optional<QString> value(const QString& option) const;
    Io& io;

    // The command failed: "quorvel-cli NAME: reason" on one line; returns ExitFailed.
    int fail(const QString& reason) const;
    // The command refuses what it was asked: one line as fail(), returns ExitUsage.
    int refuse(const QString& reason) const;
    // A warning that does not stop the command, one line on stderr.
    void note(const QString& text) const;
    // The arguments do not fit: the reason and the command's usage on stderr; returns ExitUsage.
    int usageError(const QString& reason) const;
    // A whole number within [minimum, maximum] from an option, or a usage error for `what`.
    std::optional<int> intOption(const QString& option, int fallback, int minimum, int maximum,
                                 const QString& what, int* exitCode) const;

  private:
    const CommandSpec& command_;
    const QCommandLineParser& parser_;
};

// A text on one line for a terminal: line breaks become spaces, and control characters and
// escape sequences are shown escaped ("\x1b", "\t") so nothing a file holds can drive the
// terminal or forge a line.
QString oneLine(const QString& text);
QString printable(const QString& text);

// The arguments as the program got them, each byte kept (see platform/LocalFile.h).
QStringList argumentsOf(int argc, char** argv);

// Runs the command line `args` (without the program name) against the table.
int runCommandLine(const QStringList& args, const QList<CommandSpec>& commands, Io& io,
                   const QString& version);

} // namespace quorvel::cli
