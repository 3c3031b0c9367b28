// quorvel-cli archive: saves the unit's sessions to an archive file.

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/UploadInputs.h"

namespace quorvel::cli {

namespace {

int run(Invocation& call) {
    TransferConnection unit(call, "Archiving");
    int exitCode = 0;
    if (!unit.open(&exitCode)) return exitCode;
    const int stored = unit.transfer.storedSessions();
    if (stored == 0) return call.fail("the unit holds no sessions to archive");
    if (stored < 0) return call.fail(unit.unit.failure());
    const StepOutcome out = unit.transfer.archiveUnitSessions(*call.value("output"));
    if (!out.done()) return unit.fail(out);
    call.io.out << out.text << "\n";
    return 0;
}

} // namespace

CommandSpec archiveCommand() {
    return {"archive",
            "--port PATH -o FILE.QVk",
            "save the unit's session table and data area to an archive file",
            {portOption(), outputOption("FILE.QVk")},
            {"port", "output"},
            0,
            0,
            run};
}

} // namespace quorvel::cli
