// quorvel-cli image: an upload image built without a unit: the image bytes, the table file's
// lines, the tracker and the include file.

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/UploadInputs.h"
#include "compiler/Compiler.h"
#include "transfer/UploadTexts.h"

#include <QDateTime>

namespace quorvel::cli {

namespace {

// "0x7080" or "28800".
std::optional<int> numberFrom(const QString& text) {
    bool ok = false;
    const int value = text.startsWith("0x", Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16)
                                                                 : text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool isSessionArgument(const QString& a) {
    return a.endsWith(".QVw", Qt::CaseInsensitive) || a.endsWith(".QVb", Qt::CaseInsensitive);
}

int run(Invocation& call) {
    // --append COUNT NEXTFREE: the option carries the count, the address stands among the
    // arguments as the one that names no file.
    QStringList arguments = call.positional();
    UploadTarget target;
    if (const auto countText = call.value("append")) {
        const auto address =
            std::find_if_not(arguments.begin(), arguments.end(), isSessionArgument);
        const auto count = numberFrom(*countText);
        const auto nextFree = address != arguments.end() ? numberFrom(*address) : std::nullopt;
        if (!count || !nextFree || *count < 0 || *count > 250 || *nextFree < 0x6C00 ||
            *nextFree > 0xEC00)
            return call.usageError("--append takes the unit's session count (0 to 250) and its "
                                   "next free address (0x6C00 to 0xEC00)");
        target = {true, *count, *nextFree};
        arguments.erase(address);
    }
    int exitCode = 0;
    const auto scale = scaleFactorsOption(call, &exitCode);
    if (!scale) return exitCode;
    const auto paths = sessionPathsFrom(call, arguments, &exitCode);
    if (!paths) return exitCode;

    const QString output = *call.value("output");
    std::vector<std::pair<QString, QString>> texts; // optional outputs and their option
    QStringList outputs{output};
    for (const char* option : {"table", "tracker", "inc"})
        if (const auto path = call.value(option)) {
            outputs << *path;
            texts.push_back({option, *path});
        }
    QStringList inputs = *paths;
    for (const QString& p : *paths)
        inputs << headerPathFor(p);
    if (!outputsAreSafe(call, inputs, outputs, &exitCode)) return exitCode;

    // Four channels unless told otherwise, as upload compiles them, so that the image is what an
    // upload puts into the unit; --white is still taken, and says the same.
    if (call.isSet("white") && call.isSet("no-white"))
        return call.usageError("--white and --no-white exclude each other");
    QString error;
    const auto plan =
        buildImage(*paths, target, uploadSettings(!call.isSet("no-white"), *scale), &error);
    if (!plan) return call.fail(error);
    for (const QString& warning : plan->image.warnings)
        call.note(warning);
    const int rate =
        call.value("update-rate") ? call.value("update-rate")->toInt() : DefaultUpdateRate;
    // The image and its texts are written together or not at all.
    FileSetWriter files;
    files.add(output, plan->image.bytes);
    for (const auto& [option, path] : texts) {
        QString text;
        if (option == "table")
            text = tableFileText(*plan);
        else if (option == "tracker")
            text = plan->image.trackerText();
        else
            text = includeFileText(*plan, {QDateTime::currentDateTime(), rate});
        files.add(path, text.toLatin1());
    }
    return writeOutputs(call, files, &exitCode) ? 0 : exitCode;
}

} // namespace

CommandSpec imageCommand() {
    return {"image",
            "(ALBUM.QVb | SESSION.QVw ...) [--append COUNT NEXTFREE] [--no-white] "
            "[--update-rate HZ] -o IMAGE.bin [--table TABLE.txt] [--tracker FILE] [--inc FILE.inc]",
            "the upload image of an album or of sessions without a unit, with its table entries, "
            "tracker and include file",
            {QCommandLineOption("append",
                                "place the image above COUNT stored sessions that end at the "
                                "next free address NEXTFREE (e.g. 0x7080)",
                                "COUNT"),
             QCommandLineOption("no-white",
                                "compile three channels, as with the white channel disabled (four "
                                "channels are the default, as upload compiles them)"),
             whiteOption(), updateRateOption(), outputOption("IMAGE.bin"),
             QCommandLineOption("table", "also write the table file (count, address, entries)",
                                "TABLE.txt"),
             QCommandLineOption("tracker", "also write the image's tracker", "FILE"),
             QCommandLineOption("inc", "also write the include file", "FILE.inc")},
            {"output"},
            1,
            -1,
            run};
}

} // namespace quorvel::cli
