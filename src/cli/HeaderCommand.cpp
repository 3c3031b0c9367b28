// quorvel-cli header --port PATH: prints the six header lines of the session stored in the unit,
// read as "Get Session Header" reads them.

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/UnitConnection.h"
#include "control/UnitQueryJobs.h"

namespace quorvel::cli {

namespace {

int run(Invocation& call) {
    UnitConnection c(*call.value("port"));
    HeaderReadJob read(c.link(), c.host());
    if (!c.openAndRun(read)) {
        // A unit with no session answers the request without a header block.
        if (c.interruptedBy() == 0 && c.linkFailure().isEmpty() && read.text().isEmpty())
            return call.fail("the unit holds no session");
        return c.fail(call);
    }
    for (const QString& line : read.lines())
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
