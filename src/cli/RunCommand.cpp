// quorvel-cli run --port PATH SESSION.QVw [--from N --to M]: plays a session (or segments N to M
// of it) live on the unit, as "Run Segments" does in the editor.

#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "cli/ControlConnection.h"

namespace quorvel::cli {

namespace {

const char* const Usage = "quorvel-cli run: usage: run --port PATH SESSION.QVw [--from N --to M]\n";

} // namespace

int runRun(const QStringList& args, Io& io) {
    ArgParser p(args, {"--port", "--from", "--to"}, {});
    const QString device = p.value("--port").value_or(QString());
    const auto from = p.value("--from");
    const auto to = p.value("--to");
    bool numbersOk = true;
    for (const auto& n : {from, to})
        if (n && n->toInt() < 1) numbersOk = false;
    if (!p.ok() || p.positional().size() != 1 || device.isEmpty() || !numbersOk) {
        io.err << Usage;
        return 2;
    }

    ControlConnection c(device);
    QString error;
    if (!c.standalone.loadSession(p.positional().front(), &error)) {
        io.err << "quorvel-cli run: " << error << "\n";
        return 1;
    }
    const RunMode mode = from || to ? RunMode::Range : RunMode::WholeSession;
    c.editor.segmentBoxTexts = {from.value_or("1"), to.value_or(from.value_or("1"))};
    if (!c.open()) {
        c.reportNotResponding("run", io.err);
        return 1;
    }
    const bool played = c.control.runSegments(mode);
    if (!played || c.failed()) {
        c.reportFailure("run", io.err);
        return 1;
    }
    io.out << "segments sent: " << c.controlState.segmentsSent << "\n";
    c.unit.link.closePort(true);
    return 0;
}

} // namespace quorvel::cli
