// quorvel-cli header --port PATH: prints the six header lines of the session stored in the unit,
// read as "Get Session Header" reads them.

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/ControlConnection.h"

namespace quorvel::cli {

namespace {

int run(Invocation& call) {
    ControlConnection c(*call.value("port"));
    if (!c.open()) return call.fail(c.failure());
    bool received = false;
    c.standalone.control.hooks.headerReceived = [&] { received = true; };
    c.standalone.control.getSessionHeader();
    // A unit with no session answers the request without a header block: the exchange is then
    // over without one.
    if (!c.runUntil([&] { return received || c.unit().idle(); })) return call.fail(c.failure());
    if (!received) return call.fail("the unit holds no session");
    for (const QString& line : c.unit().session.headerLines)
        call.io.out << printable(line) << "\n";
    return 0;
}

} // namespace

CommandSpec headerCommand() {
    return {"header",
            "--port PATH",
            "print the six header lines of the session stored in the unit",
            {portOption()},
            {"port"},
            0,
            0,
            run};
}

} // namespace quorvel::cli
