// quorvel-cli stop --port PATH: stops whatever the unit is playing, as "Stop" does in the editor.

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/UnitConnection.h"
#include "control/StopJob.h"

namespace quorvel::cli {

namespace {

int run(Invocation& call) {
    UnitConnection c(*call.value("port"));
    StopJob stop(c.link(), c.host());
    if (!c.openAndRun(stop)) return c.fail(call);
    return 0;
}

} // namespace

CommandSpec stopCommand() {
    return {"stop", "--port PATH", "stop what the unit is playing", {portOption()}, {"port"}, 0, 0,
            run};
}

} // namespace quorvel::cli
