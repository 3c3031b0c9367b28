// quorvel-cli: the editor's file and unit tools for scripts and headless use. It never touches a
// running editor's working files.

#include "cli/Commands.h"

#include <QCoreApplication>
#include <cstdio>

using namespace quorvel::cli;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QUORVEL_VERSION);
    QTextStream out(stdout);
    QTextStream err(stderr);
    Io io{out, err};
    const QList<CommandSpec> commands = {
        infoCommand(),    normalizeCommand(), exportCommand(),   importCommand(),  timeCommand(),
        compileCommand(), renderCommand(),    streamCommand(),   s19Command(),     unitCommand(),
        imageCommand(),   uploadCommand(),    archiveCommand(),  restoreCommand(), runCommand(),
        stopCommand(),    modeCommand(),      headerCommand(),   flashOsCommand(), dumpCommand(),
        readCommand(),    codecCommand(),     settingsCommand(), idCommand(),      idRawCommand(),
        devicesCommand()};
    const int code = runCommandLine(argumentsOf(argc, argv).mid(1), commands, io, QUORVEL_VERSION);
    // What stdout could not take (a full disk, a closed stdout) makes the command a failure.
    out.flush();
    if (out.status() != QTextStream::Ok || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        err << "quorvel-cli: the output could not be written\n";
        err.flush();
        return ExitFailed;
    }
    return code;
}
