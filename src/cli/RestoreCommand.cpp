// quorvel-cli restore: writes an archive file back into the unit, after checking all of it.

#include "cli/ArgParser.h"
#include "cli/CommandHelp.h"
#include "cli/UnitConnection.h"
#include "session/SessionFiles.h"
#include "transfer/RestorePlan.h"

#include <QFileInfo>

namespace quorvel::cli {

int runRestore(const QStringList& args, Io& io) {
    if (printedHelp(args, "restore --port PATH FILE.QVk",
                    "Checks the whole archive file, writes it back into the unit (the table last) "
                    "and reads it\n"
                    "back to confirm.",
                    io))
        return 0;
    ArgParser p(args, {"--port"}, {});
    const QString device = p.value("--port").value_or(QString());
    if (!p.ok() || device.isEmpty() || p.positional().size() != 1) {
        io.err << "quorvel-cli restore: usage: restore --port PATH FILE.QVk\n";
        return 2;
    }
    auto fail = [&](const QString& why) {
        io.err << "quorvel-cli restore: " << why << "\n";
        return 1;
    };
    // The whole file is read and checked before the unit is reached.
    const QString path = p.positional()[0];
    bool ok = false;
    const QByteArray bytes = readWholeFile(path, &ok);
    if (!ok) return fail("cannot read " + path);
    const RestoreRead read = readArchiveForRestore(bytes, QFileInfo(path).fileName());
    if (!read.archive)
        return fail((read.problem.title.isEmpty() ? "" : read.problem.title + " ") +
                    oneLine(read.problem.text));

    UnitConnection unit(device, io.out);
    if (!unit.open() || !unit.readSessionTable()) {
        unit.close();
        return fail(unit.failureText());
    }
    const StepOutcome out = unit.transfer.restoreArchive(*read.archive);
    unit.close();
    if (!out.done()) return fail(unit.failureText());
    io.out << out.text << "\n";
    return 0;
}

} // namespace quorvel::cli
