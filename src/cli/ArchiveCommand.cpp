// quorvel-cli archive: saves the unit's sessions to an archive file.

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/UploadInputs.h"
#include "transfer/ArchiveJob.h"

namespace quorvel::cli {

namespace {

int run(Invocation& call) {
    TransferConnection unit(call, "Archiving");
    // A session count of zero ends the chain with a stated reason. A negative count ends it as
    // failed with no message here. Otherwise an ArchiveJob writes to the required --output file.
    unit.chain.then([&]() -> Job* {
        const int stored = unit.table().sessions;
        if (stored == 0)
            return unit.chain.stop(Job::Result::Failed, "the unit holds no sessions to archive");
        if (stored < 0) return unit.chain.stop(Job::Result::Failed);
        return new ArchiveJob(unit.unit.link(), unit.unit.host(), unit.table(),
                              *call.value("output"), &unit.chain);
    });
    int exitCode = 0;
    // On failure the exit code that run wrote is returned; on success the chain's text goes to
    // stdout.
    if (!unit.run(&exitCode)) return exitCode;
    call.io.out << unit.chain.text() << "\n";
    return 0;
}

} // namespace

// The positional limits are 0 and 0, so any bare argument is a usage error; port and output are
// both required.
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
