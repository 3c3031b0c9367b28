// quorvel-cli flash-os --port PATH FILE.QV2: checks the whole code-update file, then stops the
// unit's session, puts it into its "DL1 MODE" and sends the file line by line. Typing the command
// is the user's answer to the editor's question, so nothing is asked.

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/ProgressBar.h"
#include "cli/UnitConnection.h"
#include "firmware/OsUpdateJob.h"

#include <QFileInfo>

namespace quorvel::cli {

namespace {

int run(Invocation& call) {
    const QString path = call.positional()[0];
    const CodeUpdateCheck check = readCodeUpdateFile(path);
    if (!check.ok()) {
        QString problem = check.badLine > 0 ? path + ": " + codeUpdateProblemText(check)
                                            : codeUpdateProblemText(check);
        if (!problem.endsWith('.')) problem += '.';
        return call.fail(problem + " Nothing was sent to the unit.");
    }

    UnitConnection unit(*call.value("port"));
    OsUpdateJob update(unit.link(), unit.host(), check.file, QFileInfo(path).absoluteFilePath());
    ProgressBar bar(call.io, "flash-os");
    QObject::connect(&update, &Job::progressed,
                     [&bar](const QString&, int percent) { bar.show(percent); });
    const bool done = unit.openAndRun(update);
    bar.finish();
    const QString lines = QString::number(check.file.lines.size());
    if (!done)
        return unit.fail(call, " The update stopped after " +
                                   QString::number(update.linesAcknowledged()) + " of " + lines +
                                   " lines; the unit's operating code is incomplete.");
    call.io.out << "sent " << lines << " lines, each acknowledged by the unit\n";
    return 0;
}

} // namespace

CommandSpec flashOsCommand() {
    return {"flash-os",
            "--port PATH FILE.QV2",
            "check a code-update file, then program it into the unit (its operating code)",
            {portOption()},
            {"port"},
            1,
            1,
            run};
}

} // namespace quorvel::cli
