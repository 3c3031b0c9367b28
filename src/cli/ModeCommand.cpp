// quorvel-cli mode --port PATH N: sets the unit's operating mode (0 sessions, 1 PC, 2 dL1-USB,
// 3 dL2 - DAS, 4 DAS, 5 AS), as the mode selection panel does in the editor.

#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "cli/ControlConnection.h"
#include "link/StatusResponse.h"

namespace quorvel::cli {

int runMode(const QStringList& args, Io& io) {
    ArgParser p(args, {"--port"}, {});
    const QString device = p.value("--port").value_or(QString());
    bool isNumber = false;
    const int mode = p.positional().size() == 1 ? p.positional().front().toInt(&isNumber) : -1;
    if (!p.ok() || device.isEmpty() || !isNumber || mode < 0 || mode >= UnitModeCount) {
        io.err << "quorvel-cli mode: usage: mode --port PATH N (N from 0 to 5)\n";
        return 2;
    }
    ControlConnection c(device);
    if (!c.open()) {
        c.reportNotResponding("mode", io.err);
        return 1;
    }
    c.control.openModePanel();
    c.control.selectMode(mode);
    c.unit.state.linkFlowState = 0;
    c.control.confirmMode();
    // The unit's "Sent message okay" settles the flow state; a refusal fails the link.
    if (!c.runUntil([&] { return c.unit.idle() && c.unit.state.linkFlowState == Flow::Normal; })) {
        c.reportFailure("mode", io.err);
        return 1;
    }
    c.unit.link.closePort(true);
    return 0;
}

} // namespace quorvel::cli
