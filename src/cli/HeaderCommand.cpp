// quorvel-cli header --port PATH: prints the six header lines of the session stored in the unit,
// read as "Get Session Header" reads them.

#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "cli/ControlConnection.h"

namespace quorvel::cli {

int runHeader(const QStringList& args, Io& io) {
    ArgParser p(args, {"--port"}, {});
    const QString device = p.value("--port").value_or(QString());
    if (!p.ok() || !p.positional().isEmpty() || device.isEmpty()) {
        io.err << "quorvel-cli header: usage: header --port PATH\n";
        return 2;
    }
    ControlConnection c(device);
    if (!c.open()) {
        c.reportNotResponding("header", io.err);
        return 1;
    }
    bool received = false;
    c.control.hooks.headerReceived = [&] { received = true; };
    c.control.getSessionHeader();
    // A unit with no session answers the request without sending a header block: the exchange
    // is then over without one.
    if (!c.runUntil([&] { return received || c.unit.idle(); })) {
        c.reportFailure("header", io.err);
        return 1;
    }
    if (!received) {
        io.err << "quorvel-cli header: the unit holds no session\n";
        return 1;
    }
    for (const QString& line : c.unit.session.headerLines)
        io.out << line << "\n";
    c.unit.link.closePort(true);
    return 0;
}

} // namespace quorvel::cli
