// quorvel-cli stop --port PATH: stops whatever the unit is playing, as "Stop" does in the editor.

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/ControlConnection.h"

namespace quorvel::cli {

namespace {

int run(Invocation& call) {
    ControlConnection c(*call.value("port"));
    if (!c.open()) return call.fail(c.failure());
    c.standalone.control.stop();
    if (!c.runUntilIdle()) return call.fail(c.failure());
    return 0;
}

} // namespace

CommandSpec stopCommand() {
    return {"stop", "--port PATH", "stop what the unit is playing", {portOption()}, {"port"}, 0, 0,
            run};
}

} // namespace quorvel::cli
