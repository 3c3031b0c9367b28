/*
 * Dispatches a quorvel-cli command line. runCommandLine handles help, the version and "help
 * COMMAND" itself, and hands a known command's remaining arguments to runCommand. runCommand
 * parses them with QCommandLineParser and checks for repeats, required options and the positional
 * count from the CommandSpec. Only after those checks does it call run with an Invocation, which
 * ends a run through fail, refuse or usageError and returns the exit code.
 */
#include "cli/CommandLine.h"

#include "platform/LocalFile.h"

namespace quorvel::cli {

namespace {

const QString Program = "quorvel-cli";

QString optionSyntax(const QCommandLineOption& option) {
    QStringList names;
    for (const QString& name : option.names())
        names << (name.size() == 1 ? "-" : "--") + name;
    QString syntax = names.join(", ");
    if (!option.valueName().isEmpty()) syntax += " " + option.valueName();
    return syntax;
}

QString commandUsage(const CommandSpec& c) {
    QString text = "Usage: " + Program + " " + c.name;
    if (!c.arguments.isEmpty()) text += " " + c.arguments;
    text += "\n" + c.summary + "\n";
    if (!c.options.isEmpty()) {
        text += "\nOptions:\n";
        for (const QCommandLineOption& o : c.options)
            text += "  " + optionSyntax(o).leftJustified(28) + " " + o.description() + "\n";
    }
    return text;
}

QString overview(const QList<CommandSpec>& commands) {
    QString text = "Usage: " + Program +
                   " COMMAND [ARGUMENTS]\n"
                   "The Quorvel editor's tools for session files, code files and the unit.\n\n"
                   "Commands:\n";
    for (const CommandSpec& c : commands)
        text += "  " + c.name.leftJustified(10) + " " + c.summary + "\n";
    text += "\nOptions:\n  -h, --help      this text\n  --version       the version\n\n";
    text += "\"" + Program + " help COMMAND\" or \"" + Program +
            " COMMAND --help\" shows a command's arguments and options.\n";
    return text;
}

const CommandSpec* find(const QList<CommandSpec>& commands, const QString& name) {
    for (const CommandSpec& c : commands)
        if (c.name == name) return &c;
    return nullptr;
}

int topLevelUsageError(const QString& reason, const QList<CommandSpec>& commands, Io& io) {
    io.err << Program << ": " << oneLine(reason) << "\n" << overview(commands);
    return ExitUsage;
}

int runCommand(const CommandSpec& command, const QStringList& args, Io& io) {
    QCommandLineParser parser;
    // A single-dash word such as -page is read as the long option --page, not as a cluster of
    // short flags.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{"h", "help"}, "this text");
    parser.addOption(help);
    for (const QCommandLineOption& o : command.options)
        parser.addOption(o);
    Invocation call(command, parser, io);
    // The parser expects the program name first, so it is prepended.
    if (!parser.parse(QStringList{Program} + args)) return call.usageError(parser.errorText());
    if (parser.isSet(help)) {
        io.out << commandUsage(command);
        return 0;
    }
    for (const QCommandLineOption& o : command.options) {
        // Only options with a value name are limited to one use. The message keeps the first name
        // without its comma, so "-o, --output FILE" gives "-o".
        if (!o.valueName().isEmpty() && parser.values(o).size() > 1)
            return call.usageError(optionSyntax(o).section(' ', 0, 0).remove(',') +
                                   " is given more than once");
    }
    for (const QCommandLineOption& o : command.options) {
        // An option is required when the last of its names is listed in command.required.
        if (command.required.contains(o.names().last()) && !parser.isSet(o))
            return call.usageError(optionSyntax(o).section(' ', 0, 0).remove(',') + " is missing");
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() < command.minPositional)
        return call.usageError(command.minPositional == 1 && command.maxPositional == 1
                                   ? "a file is missing"
                                   : "arguments are missing");
    // A maxPositional of -1 lifts the limit. The surplus is listed: with a maximum of 2 and
    // arguments a b c d, the reason ends with "c d".
    if (command.maxPositional >= 0 && positional.size() > command.maxPositional)
        return call.usageError("too many arguments: " +
                               positional.mid(command.maxPositional).join(" "));
    return command.run(call);
}

} // namespace

Invocation::Invocation(const CommandSpec& command, const QCommandLineParser& parser, Io& io_)
    : io(io_), command_(command), parser_(parser) {}

QStringList Invocation::positional() const {
    return parser_.positionalArguments();
}

bool Invocation::isSet(const QString& option) const {
    return parser_.isSet(option);
}

std::optional<QString> Invocation::value(const QString& option) const {
    // An option that was not given yields nothing, rather than the parser's empty or default
    // value.
    if (!parser_.isSet(option)) return std::nullopt;
    return parser_.value(option);
}

int Invocation::fail(const QString& reason) const {
    const QString line = oneLine(reason).trimmed();
    // A reason that is empty after trimming becomes "failed", so the line is never bare.
    io.err << Program << " " << command_.name << ": " << (line.isEmpty() ? "failed" : line) << "\n";
    io.err.flush();
    return ExitFailed;
}

int Invocation::refuse(const QString& reason) const {
    // Writes the same line as fail and changes only the exit code.
    fail(reason);
    return ExitUsage;
}

void Invocation::note(const QString& text) const {
    io.err << Program << " " << command_.name << ": " << oneLine(text) << "\n";
    io.err.flush();
}

int Invocation::usageError(const QString& reason) const {
    io.err << Program << " " << command_.name << ": " << oneLine(reason) << "\n"
           << commandUsage(command_);
    io.err.flush();
    return ExitUsage;
}

std::optional<int> Invocation::intOption(const QString& option, int fallback, int minimum,
                                         int maximum, const QString& what, int* exitCode) const {
    const auto text = value(option);
    // An absent option gives the fallback without a range check. A present one must parse as an
    // int within [minimum, maximum]; otherwise the usage error is written and its code is stored
    // through exitCode.
    if (!text) return fallback;
    bool ok = false;
    const int v = text->toInt(&ok);
    if (ok && v >= minimum && v <= maximum) return v;
    *exitCode = usageError(what + " must be a whole number from " + QString::number(minimum) +
                           " to " + QString::number(maximum));
    return std::nullopt;
}

QString printable(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\t')
            out += "\\t";
        else if (u == '\n')
            out += "\\n";
        else if (u == '\r')
            out += "\\r";
        else if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            out += QString("\\x%1").arg(int(u), 2, 16, QChar('0'));
        else
            out += c;
    }
    return out;
}

QString oneLine(const QString& text) {
    QString joined = text;
    // CRLF is replaced first, so it becomes one space rather than two.
    joined.replace("\r\n", " ").replace('\n', ' ').replace('\r', ' ');
    return printable(joined);
}

QStringList argumentsOf(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << pathFromLocalBytes(QByteArray(argv[i]));
    return args;
}

int runCommandLine(const QStringList& args, const QList<CommandSpec>& commands, Io& io,
                   const QString& version) {
    int code = ExitUsage;
    if (args.isEmpty()) {
        code = topLevelUsageError("a command is missing", commands, io);
    } else if (args[0] == "-h" || args[0] == "--help" || (args[0] == "help" && args.size() == 1)) {
        io.out << overview(commands);
        code = 0;
    } else if (args[0] == "--version") {
        io.out << Program << " " << version << "\n";
        code = 0;
    } else if (args[0] == "help") {
        // args[1] exists here, since "help" alone was handled above; a name followed by further
        // words is refused.
        const CommandSpec* c = find(commands, args[1]);
        if (!c || args.size() > 2)
            return topLevelUsageError("no such command: " + args.mid(1).join(" "), commands, io);
        io.out << commandUsage(*c);
        code = 0;
    } else if (const CommandSpec* c = find(commands, args[0])) {
        code = runCommand(*c, args.mid(1), io);
    } else {
        // A leading dash marks an unknown option, anything else an unknown command; both print the
        // overview on stderr and return ExitUsage.
        code = topLevelUsageError(
            (args[0].startsWith('-') ? "unknown option " : "unknown command ") + args[0], commands,
            io);
    }
    return code;
}

} // namespace quorvel::cli
