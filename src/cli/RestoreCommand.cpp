// quorvel-cli restore: writes an archive file back into the unit, after checking all of it.

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/UploadInputs.h"
#include "platform/LocalFile.h"
#include "transfer/RestoreJob.h"
#include "transfer/RestorePlan.h"

#include <QFileInfo>

namespace quorvel::cli {

namespace {

// An archive holds at most the data area and the table as text: four characters a byte.
constexpr qint64 MaxArchiveBytes = 4 * (32768 + 512) + 64 * 1024;

int run(Invocation& call) {
    // The whole file is read and checked before the unit is reached.
    const QString path = call.positional()[0];
    const FileRead file = readRegularFile(path, MaxArchiveBytes);
    if (!file.ok()) return call.fail("cannot read " + path + ": " + file.reason);
    const RestoreRead read = readArchiveForRestore(file.bytes, QFileInfo(path).fileName());
    if (!read.archive)
        return call.fail((read.problem.title.isEmpty() ? "" : read.problem.title + " ") +
                         oneLine(read.problem.text));

    const auto keep = call.value("archive");
    int exitCode = 0;
    if (keep && !outputsAreSafe(call, {path}, {*keep}, &exitCode)) return exitCode;

    TransferConnection unit(call, "Restoring");
    unit.chain.then([&] { return unit.archiveStoredSessions(keep); }).then([&] {
        return unit.writes(
            new RestoreJob(unit.unit.link(), unit.unit.host(), *read.archive, &unit.chain));
    });
    if (!unit.run(&exitCode)) return exitCode;
    call.io.out << unit.chain.text() << "\n";
    return 0;
}

} // namespace

CommandSpec restoreCommand() {
    return {"restore",
            "--port PATH [--archive SAVED.QVk] FILE.QVk",
            "check an archive file and write it back into the unit",
            {portOption(),
             QCommandLineOption("archive", "save the stored sessions to this archive first",
                                "SAVED.QVk")},
            {"port"},
            1,
            1,
            run};
}

} // namespace quorvel::cli
