// quorvel-cli stop --port PATH: stops whatever the unit is playing, as "Stop" does in the editor.

#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "cli/ControlConnection.h"

namespace quorvel::cli {

int runStop(const QStringList& args, Io& io) {
    ArgParser p(args, {"--port"}, {});
    const QString device = p.value("--port").value_or(QString());
    if (!p.ok() || !p.positional().isEmpty() || device.isEmpty()) {
        io.err << "quorvel-cli stop: usage: stop --port PATH\n";
        return 2;
    }
    ControlConnection c(device);
    if (!c.open()) {
        c.reportNotResponding("stop", io.err);
        return 1;
    }
    c.control.stop();
    if (!c.runUntil([&] { return c.unit.idle(); })) {
        c.reportFailure("stop", io.err);
        return 1;
    }
    c.unit.link.closePort(true);
    return 0;
}

} // namespace quorvel::cli
