// quorvel-cli upload: puts sessions into the unit. The command line is the user's answer, so it
// never asks: --overwrite erases the stored sessions (after archiving them when --archive is
// given), and a file the upload cannot use stops it before the unit is touched.

#include "cli/ArgParser.h"
#include "cli/CommandHelp.h"
#include "cli/UploadInputs.h"
#include "compiler/Compiler.h"

namespace quorvel::cli {

namespace {

const char* const Usage = "upload --port PATH [--append | --overwrite] [--archive FILE.QVk] "
                          "[--no-verify] (ALBUM.QVb | SESSION.QVw ...)";

} // namespace

int runUpload(const QStringList& args, Io& io) {
    if (printedHelp(args, Usage,
                    "Puts sessions into the unit. --append (the default) adds them above the "
                    "stored sessions;\n"
                    "--overwrite replaces them, after saving them to --archive FILE.QVk when "
                    "given. The data\n"
                    "and the table are read back and compared unless --no-verify is given.",
                    io))
        return 0;
    ArgParser p(args, {"--port", "--archive"}, {"--append", "--overwrite", "--no-verify"});
    const QString device = p.value("--port").value_or(QString());
    const bool overwrite = p.has("--overwrite");
    const auto archive = p.value("--archive");
    QString error;
    bool usageError = false;
    const auto paths =
        p.ok() ? sessionPathsFrom(p.positional(), &error, &usageError) : std::nullopt;
    if (!p.ok() || device.isEmpty() || usageError || (overwrite && p.has("--append")) ||
        (archive && !overwrite)) {
        io.err << "quorvel-cli upload: usage: " << Usage << "\n";
        return 2;
    }
    auto fail = [&](const QString& why) {
        io.err << "quorvel-cli upload: " << why << "\n";
        return 1;
    };
    if (!paths) return fail(error);

    // Every file is checked before the unit is reached.
    const CompileSettings settings = uploadSettings(true, ScaleFactors{});
    if (!buildImage(*paths, {}, settings, &error)) return fail(error);

    UnitConnection unit(device, io.out);
    if (!unit.open() || !unit.readSessionTable()) {
        unit.close();
        return fail(unit.failureText());
    }
    UnitTransfer& transfer = unit.transfer;
    const int stored = transfer.storedSessions();
    if (!overwrite && stored < 0) {
        unit.close();
        return fail("the unit's session table could not be read (" + unit.failureText() +
                    "); use --overwrite");
    }
    // The unit's own update rate and white channel decide how the sessions are compiled.
    const CompileSettings unitSettings = uploadSettings(true, unit.unit.scales);
    const UploadTarget target{!overwrite, std::max(0, stored), transfer.nextFreeAddress()};
    const auto plan = buildImage(*paths, target, unitSettings, &error);
    if (!plan) {
        unit.close();
        return fail(error);
    }
    if (overwrite && archive && stored > 0) {
        const StepOutcome archived = transfer.archiveUnitSessions(*archive);
        unit.bar.finish();
        if (!archived.done()) {
            unit.close();
            return fail(oneLine(archived.text));
        }
    }
    const StepOutcome out =
        transfer.programUploadImage(*plan, overwrite || stored == 0, !p.has("--no-verify"));
    unit.close();
    if (!out.done()) return fail(unit.failureText());
    io.out << out.text << "\n";
    return 0;
}

} // namespace quorvel::cli
