// quorvel-cli dump --port PATH [-o FILE]: puts the unit into its "DL2 MODE" and lists its memory
// from 0x2A00 to 0xFFFF, as the editor's "Upload memory from GB60" does, into FILE (by default
// GB60upload.QVL in the current folder).

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/ProgressBar.h"
#include "cli/UnitConnection.h"
#include "firmware/MemoryDumpJob.h"
#include "link/MessageRunJob.h"

#include <QDir>

namespace quorvel::cli {

namespace {

int run(Invocation& call) {
    const QString output = call.value("output").value_or(QDir::current().filePath(DumpFileName));
    // Found out now, not after the whole read.
    int exitCode = 0;
    if (!outputWritable(call, output, &exitCode)) return exitCode;
    UnitConnection unit(*call.value("port"));
    JobChain dump;
    MessageRunJob mode(unit.link(), unit.host(),
                       {controlMessage(ControlSubCode::ChangeMode, uint8_t(UnitMode::Dl2))});
    MemoryDumpJob listing(unit.link(), unit.host(), output);
    dump.then([&] { return &mode; }).then([&] { return &listing; });
    ProgressBar bar(call.io, "dump");
    QObject::connect(&listing, &Job::progressed,
                     [&bar](const QString&, int percent) { bar.show(percent); });
    const bool done = unit.openAndRun(dump);
    if (done) bar.show(100);
    bar.finish();
    if (done) return 0;
    return unit.fail(call);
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
