// quorvel-cli archive: saves the unit's sessions to an archive file.

#include "cli/ArgParser.h"
#include "cli/CommandHelp.h"
#include "cli/UnitConnection.h"

namespace quorvel::cli {

int runArchive(const QStringList& args, Io& io) {
    if (printedHelp(args, "archive --port PATH -o FILE.QVk",
                    "Saves the unit's session table and data area to an archive file; the file is "
                    "written only\n"
                    "when every block arrived in order within 90 seconds.",
                    io))
        return 0;
    ArgParser p(args, {"--port", "-o"}, {});
    const QString device = p.value("--port").value_or(QString());
    const auto output = p.value("-o");
    if (!p.ok() || device.isEmpty() || !output || !p.positional().isEmpty()) {
        io.err << "quorvel-cli archive: usage: archive --port PATH -o FILE.QVk\n";
        return 2;
    }
    auto fail = [&](const QString& why) {
        io.err << "quorvel-cli archive: " << why << "\n";
        return 1;
    };
    UnitConnection unit(device, io.out);
    if (!unit.open() || !unit.readSessionTable()) {
        unit.close();
        return fail(unit.failureText());
    }
    if (unit.transfer.storedSessions() <= 0) {
        unit.close();
        return fail(unit.transfer.storedSessions() == 0 ? "the unit holds no sessions to archive"
                                                        : unit.failureText());
    }
    const StepOutcome out = unit.transfer.archiveUnitSessions(*output);
    unit.close();
    if (!out.done()) return fail(unit.failureText());
    io.out << out.text << "\n";
    return 0;
}

} // namespace quorvel::cli
