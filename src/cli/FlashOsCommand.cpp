// quorvel-cli flash-os --port PATH [--no-verify] FILE: checks the whole code-update file (or
// converts the S-record file in memory), prints what it will erase and program, then stops the
// unit's session, puts it into its "DL1 MODE", sends the file line by line and reads the
// programmed ranges back. Typing the command is the user's answer to the editor's question, so
// nothing is asked.

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/ProgressBar.h"
#include "cli/UnitConnection.h"
#include "firmware/OsUpdateInput.h"
#include "firmware/OsUpdateJob.h"

#include <QFileInfo>

namespace quorvel::cli {

namespace {

qsizetype byteCount(const CodeMemoryPieces& pieces) {
    qsizetype bytes = 0;
    for (const auto& [address, data] : pieces)
        bytes += data.size();
    return bytes;
}

int run(Invocation& call) {
    const QString path = call.positional()[0];
    OsUpdateInput input = readOsUpdateInput(path);
    if (!input.ok()) {
        // A file that could not be read is named by its own message already.
        QString problem =
            input.problem.startsWith("Cannot read") ? input.problem : path + ": " + input.problem;
        if (!problem.endsWith('.')) problem += '.';
        return call.fail(problem + " Nothing was sent to the unit.");
    }
    for (const QString& line : codeUpdateSummary(input.file))
        call.io.out << line << "\n";
    call.io.out.flush();

    const bool verify = !call.isSet("no-verify");
    const qsizetype bytes = byteCount(input.expected);
    UnitConnection unit(*call.value("port"));
    OsUpdateJob update(unit.link(), unit.host(), input.file, QFileInfo(path).absoluteFilePath());
    if (verify) update.verifyAfterwards(std::move(input.expected));
    ProgressBar bar(call.io, "flash-os");
    QObject::connect(&update, &Job::progressed,
                     [&bar](const QString&, int percent) { bar.show(percent); });
    const bool done = unit.openAndRun(update);
    bar.finish();
    const QString lines = QString::number(input.file.lines.size());
    if (!done && update.linesAcknowledged() < update.lineCount())
        return unit.fail(call, " The update stopped after " +
                                   QString::number(update.linesAcknowledged()) + " of " + lines +
                                   " lines; the unit's operating code is incomplete.");
    if (!done) return unit.fail(call);
    call.io.out << "sent " << lines << " lines, each acknowledged by the unit\n";
    if (verify)
        call.io.out << "verified: the " << bytes << " programmed bytes read back as sent\n";
    else
        call.io.out << "not verified (--no-verify)\n";
    return 0;
}

} // namespace

CommandSpec flashOsCommand() {
    return {"flash-os",
            "--port PATH [--no-verify] FILE.QV2|FILE.S19",
            "check a code-update file (or convert an S-record file in memory), program it into "
            "the unit (its operating code) and read it back",
            {portOption(), {"no-verify", "do not read the programmed bytes back"}},
            {"port"},
            1,
            1,
            run};
}

} // namespace quorvel::cli
