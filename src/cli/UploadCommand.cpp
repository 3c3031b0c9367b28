// quorvel-cli upload: puts sessions into the unit. The command line is the user's answer, so it
// never asks: --overwrite erases the stored sessions (after archiving them when --archive is
// given), and a file the upload cannot use stops it before the unit is touched.

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/UploadInputs.h"
#include "compiler/Compiler.h"
#include "transfer/ProgramImageJob.h"

namespace quorvel::cli {

namespace {

int run(Invocation& call) {
    const bool overwrite = call.isSet("overwrite");
    const auto archive = call.value("archive");
    if (overwrite && call.isSet("append"))
        return call.usageError("--append and --overwrite exclude each other");
    if (archive && !overwrite) return call.usageError("--archive goes with --overwrite");
    int exitCode = 0;
    const auto paths = sessionPathsFrom(call, call.positional(), &exitCode);
    if (!paths) return exitCode;
    if (archive) {
        QStringList inputs = *paths;
        for (const QString& p : *paths)
            inputs << headerPathFor(p);
        if (!outputsAreSafe(call, inputs, {*archive}, &exitCode)) return exitCode;
    }

    // Every file is checked before the unit is reached.
    QString error;
    const auto checked = buildImage(*paths, {}, uploadSettings(true, ScaleFactors{}), &error);
    if (!checked) return call.fail(error);
    for (const QString& warning : checked->image.warnings)
        call.note(warning);

    TransferConnection unit(call, "Uploading");
    std::optional<UploadPlan> plan;
    int stored = 0;
    Link& link = unit.unit.link();
    Host& host = unit.unit.host();
    unit.chain
        .then([&]() -> Job* {
            stored = unit.table().sessions;
            if (!overwrite && stored < 0)
                return unit.chain.stop(Job::Result::Failed,
                                       "the unit's session table could not be read (" +
                                           unit.unit.linkFailure() + "); use --overwrite");
            // The sessions are compiled for this unit's update rate, with the white channel as
            // the editor has it by default.
            plan = buildImage(*paths, uploadTargetFor(unit.table(), !overwrite),
                              uploadSettings(true, unit.unit.unit().scales), &error);
            if (!plan) return unit.chain.stop(Job::Result::Failed, error);
            return unit.archiveStoredSessions(archive);
        })
        .then([&] {
            return unit.writes(new ProgramImageJob(link, host, *plan, overwrite || stored == 0,
                                                   !call.isSet("no-verify"), &unit.chain));
        });
    if (!unit.run(&exitCode)) return exitCode;
    call.io.out << unit.chain.text() << "\n";
    return 0;
}

} // namespace

CommandSpec uploadCommand() {
    return {"upload",
            "--port PATH [--append | --overwrite] [--archive FILE.QVk] [--no-verify] "
            "(ALBUM.QVb | SESSION.QVw ...)",
            "put sessions into the unit, above the stored ones or in their place",
            {portOption(),
             QCommandLineOption("append", "add the sessions above the stored ones (the default)"),
             QCommandLineOption("overwrite", "replace the stored sessions"),
             QCommandLineOption("archive",
                                "with --overwrite: save the stored sessions to this archive first",
                                "FILE.QVk"),
             QCommandLineOption("no-verify", "do not read the stored data back to compare")},
            {"port"},
            1,
            -1,
            run};
}

} // namespace quorvel::cli
