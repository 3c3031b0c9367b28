// quorvel-cli dump --port PATH [-o FILE]: puts the unit into its "DL2 MODE" and lists its memory
// from 0x2A00 to 0xFFFF, as the editor's "Upload memory from GB60" does, into FILE (by default
// GB60upload.QVL in the current folder).

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/ProgressBar.h"
#include "cli/UnitConnection.h"
#include "firmware/MemoryDump.h"

#include <QDir>

namespace quorvel::cli {

namespace {

constexpr int DumpMode = 3; // "DL2 MODE": the unit hands out its memory

int run(Invocation& call) {
    const QString output = call.value("output").value_or(QDir::current().filePath(DumpFileName));
    UnitConnection unit(*call.value("port"));
    if (!unit.open()) return call.fail(unit.failure());
    if (!unit.link().sendModeChange(DumpMode) || !unit.runUntilIdle())
        return call.fail(unit.failure());

    MemoryDump dump(unit.link(), unit.host(), output);
    ProgressBar bar(call.io, "dump");
    dump.onProgress = [&bar](int percent) { bar.show(percent); };
    const DumpResult result = dump.run();
    if (result.outcome == DumpOutcome::Completed) bar.show(100);
    bar.finish();
    if (result.outcome == DumpOutcome::Completed) return 0;
    if (result.outcome == DumpOutcome::NoAnswer && !unit.host().shown.isEmpty())
        return call.fail(unit.failure() + " " + oneLine(result.message));
    return call.fail(oneLine(result.message));
}

} // namespace

CommandSpec dumpCommand() {
    return {"dump",
            "--port PATH [-o FILE]",
            "list the unit's memory from 2A00 to FFFF in hexadecimal (default GB60upload.QVL)",
            {portOption(), outputOption()},
            {"port"},
            0,
            0,
            run};
}

} // namespace quorvel::cli
