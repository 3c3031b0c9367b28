// quorvel-cli: the editor's file and unit tools for scripts and headless use. It never touches a
// running editor's working files.

#include "cli/Commands.h"

#include <QCoreApplication>
#include <cstdio>

using namespace quorvel::cli;

namespace {

struct Subcommand {
    const char* name;
    const char* usage;
    int (*run)(const QStringList&, Io&);
};

const Subcommand subcommands[] = {
    {"info", "info SESSION.QVw", runInfo},
    {"normalize", "normalize IN.QVw -o OUT.QVw", runNormalize},
    {"time", "time SESSION.QVw", runTime},
    {"compile", "compile SESSION.QVw [--white] [--update-rate HZ] -o OUT.QVd", runCompile},
    {"stream", "stream SESSION.QVw [--white] [--update-rate HZ] -o OUT.bin [--tracker FILE]",
     runStream},
    {"s19", "s19 IN.S19 [-o OUT.QV2] [--nonhex zero|abort]", runS19},
    {"unit", "unit --port PATH", runUnit},
    {"run", "run --port PATH SESSION.QVw [--from N --to M]", runRun},
    {"stop", "stop --port PATH", runStop},
    {"mode", "mode --port PATH N", runMode},
    {"header", "header --port PATH", runHeader},
};

void usage(QTextStream& err) {
    err << "usage: quorvel-cli COMMAND ...\n";
    for (const auto& s : subcommands)
        err << "  quorvel-cli " << s.usage << "\n";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    Io io{out, err};
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        usage(err);
        return 2;
    }
    const QString name = args.takeFirst();
    for (const auto& s : subcommands)
        if (name == s.name) return s.run(args, io);
    err << "quorvel-cli: unknown command '" << name << "'\n";
    usage(err);
    return 2;
}
