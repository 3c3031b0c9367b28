// quorvel-cli image: builds an upload image without a unit: the image bytes, the table file's
// lines, the tracker and the include file.

#include "cli/CommandHelp.h"
#include "cli/CompileOptions.h"
#include "cli/UploadInputs.h"
#include "compiler/Compiler.h"
#include "session/SessionFiles.h"
#include "transfer/UploadTexts.h"

#include <QDateTime>

namespace quorvel::cli {

namespace {

const char* const Usage = "image (ALBUM.QVb | SESSION.QVw ...) [--append COUNT NEXTFREE] [--white] "
                          "[--update-rate HZ] -o IMAGE.bin [--table TABLE.txt] [--tracker FILE] "
                          "[--inc FILE.inc]";

// "0x7080" or "28800".
std::optional<int> numberFrom(const QString& text) {
    bool ok = false;
    const int value = text.startsWith("0x", Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16)
                                                                 : text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

int runImage(const QStringList& arguments, Io& io) {
    if (printedHelp(
            arguments, Usage,
            "Builds the upload image of an album or of session files without a unit: the image "
            "bytes,\n"
            "the table file (entry count, first table address, entries), the tracker and the "
            "include\n"
            "file. --append places the image above COUNT stored sessions ending at NEXTFREE.",
            io))
        return 0;
    // --append takes two values, which the common reader does not know; it is taken out first.
    QStringList args = arguments;
    UploadTarget target;
    const int append = int(args.indexOf("--append"));
    if (append >= 0) {
        const auto count = numberFrom(args.value(append + 1));
        const auto nextFree = numberFrom(args.value(append + 2));
        if (!count || !nextFree || *count < 0 || *count > 250 || *nextFree < 0x6C00 ||
            *nextFree > 0xEC00) {
            io.err << "quorvel-cli image: --append takes the unit's session count (0 to 250) and "
                      "its next free address (0x6C00 to 0xEC00)\n";
            return 2;
        }
        target = {true, *count, *nextFree};
        args.remove(append, 3);
    }
    ArgParser p(args, {"-o", "--update-rate", "--table", "--tracker", "--inc"}, {"--white"});
    const auto output = p.value("-o");
    QString error;
    bool usageError = false;
    const auto paths =
        p.ok() && output ? sessionPathsFrom(p.positional(), &error, &usageError) : std::nullopt;
    if (!p.ok() || !output || usageError) {
        io.err << "quorvel-cli image: usage: " << Usage << "\n";
        return 2;
    }
    if (!paths) {
        io.err << "quorvel-cli image: " << error << "\n";
        return 1;
    }
    int rate = DefaultUpdateRate;
    if (const auto text = p.value("--update-rate")) {
        bool ok = false;
        rate = text->toInt(&ok);
        if (!ok || rate < MinUpdateRate || rate > MaxUpdateRate) {
            io.err << "quorvel-cli image: the update rate must be a whole number of Hz from "
                   << MinUpdateRate << " to " << MaxUpdateRate << "\n";
            return 2;
        }
    }
    for (const QString& path : *paths)
        for (const auto& name : {"-o", "--table", "--tracker", "--inc"})
            if (const auto out = p.value(name); out && sameFile(path, *out)) {
                io.err << "quorvel-cli image: the outputs must be other files than the sessions\n";
                return 2;
            }

    const auto plan =
        buildImage(*paths, target,
                   uploadSettings(p.has("--white"), ScaleFactors::fromUpdateRate(rate)), &error);
    if (!plan) {
        io.err << "quorvel-cli image: " << error << "\n";
        return 1;
    }
    std::vector<std::pair<QString, QByteArray>> outputs = {{*output, plan->image.bytes}};
    if (const auto table = p.value("--table"))
        outputs.push_back({*table, tableFileText(*plan).toLatin1()});
    if (const auto tracker = p.value("--tracker"))
        outputs.push_back({*tracker, plan->image.trackerText().toLatin1()});
    if (const auto inc = p.value("--inc"))
        outputs.push_back(
            {*inc, includeFileText(*plan, {QDateTime::currentDateTime(), rate}).toLatin1()});
    for (const auto& [path, bytes] : outputs)
        if (!writeFileSafely(path, bytes, &error)) {
            io.err << "quorvel-cli image: cannot write " << path << ": " << error << "\n";
            return 1;
        }
    return 0;
}

} // namespace quorvel::cli
