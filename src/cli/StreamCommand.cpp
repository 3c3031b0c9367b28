/*
 * Writes a session's upload byte stream to -o and, with --tracker, a text of what each byte is.
 * Scale factors are parsed first. readSession then checks that the input loads, and
 * sessionStreamForFile builds the stream again from the input path. Warnings from the build become
 * notes, not failures.
 */
#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "compiler/Compiler.h"

namespace quorvel::cli {

namespace {

int run(Invocation& call) {
    const QString input = call.positional()[0];
    const QString output = *call.value("output");
    const auto tracker = call.value("tracker");
    int exitCode = 0;
    const auto scale = scaleFactorsOption(call, &exitCode);
    if (!scale) return exitCode;
    QString error;
    // The loaded session itself is not used; only its success or failure matters.
    if (!readSession(call, input, &exitCode)) return exitCode;
    QStringList outputs{output};
    if (tracker) outputs << *tracker;
    // The tracker path, when given, is checked with the stream output.
    if (!outputsAreSafe(call, {input, headerPathFor(input)}, outputs, &exitCode)) return exitCode;
    CompileBuffer uploadBuffer;
    const auto image = sessionStreamForFile(input, uploadBuffer,
                                            uploadSettings(call.isSet("white"), *scale), &error);
    if (!image) return call.fail(error);
    for (const QString& warning : image->warnings)
        call.note(warning);
    // The stream and its tracker are written together or not at all.
    FileSetWriter files;
    files.add(output, image->bytes);
    // The tracker text is stored as Latin-1 bytes.
    if (tracker) files.add(*tracker, image->trackerText().toLatin1());
    return writeOutputs(call, files, &exitCode) ? 0 : exitCode;
}

} // namespace

CommandSpec streamCommand() {
    return {"stream",
            "SESSION.QVw [--white] [--update-rate HZ] -o OUT.bin [--tracker FILE]",
            "the session's byte stream as it is uploaded (header block, loop markers, packed "
            "segments)",
            {whiteOption(), updateRateOption(), outputOption("OUT.bin"),
             QCommandLineOption("tracker", "also write the stream's tracker (what each byte is)",
                                "FILE")},
            {"output"},
            1,
            1,
            run};
}

} // namespace quorvel::cli
