// quorvel-cli mode --port PATH N: sets the unit's operating mode (0 sessions, 1 PC, 2 dL1-USB,
// 3 dL2 - DAS, 4 DAS, 5 AS), as the mode selection panel does in the editor.

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/UnitConnection.h"
#include "control/ControlState.h"
#include "link/MessageRunJob.h"

namespace quorvel::cli {

namespace {

int run(Invocation& call) {
    bool isNumber = false;
    const int mode = call.positional()[0].toInt(&isNumber);
    if (!isNumber || mode < 0 || mode >= UnitModeCount)
        return call.usageError("the mode must be a whole number from 0 to 5");
    UnitConnection c(*call.value("port"));
    // The unit's "Sent message okay" ends it; a refusal makes the link give up.
    MessageRunJob change(c.link(), c.host(),
                         {controlMessage(ControlSubCode::ChangeMode, uint8_t(mode))});
    if (!c.openAndRun(change)) return c.fail(call);
    return 0;
}

} // namespace

CommandSpec modeCommand() {
    return {"mode",
            "--port PATH N",
            "set the unit's mode: 0 sessions, 1 PC, 2 dL1-USB, 3 dL2 - DAS, 4 DAS, 5 AS",
            {portOption()},
            {"port"},
            1,
            1,
            run};
}

} // namespace quorvel::cli
