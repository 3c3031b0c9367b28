// quorvel-cli export SESSION.QVw [-o FILE]: the session and its header file as text
// (docs/guide/sessions-as-text.md), on standard output unless -o names a file.

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "session/SessionText.h"

#include <QFileInfo>

namespace quorvel::cli {

namespace {

int run(Invocation& call) {
    const QString input = call.positional()[0];
    const QString headerPath = headerPathFor(input);
    QString error;
    const auto segmentBytes = readSegmentFile(input, &error);
    if (!segmentBytes) return call.fail(error);
    // A missing header file is an empty header, as Open reads it; one that is there but cannot
    // be read would be lost from the text, so it stops the command.
    std::optional<QByteArray> headerBytes;
    const FileRead header = readRegularFile(headerPath, MaxHeaderFileBytes);
    if (header.ok())
        headerBytes = header.bytes;
    else if (header.problem != FileRead::Problem::Missing)
        return call.fail("cannot read " + headerPath + ": " + header.reason);

    const SessionTextExport text =
        sessionToText(*segmentBytes, headerBytes, QFileInfo(input).fileName());
    if (text.text.isEmpty()) return call.fail(text.error);
    int exitCode = 0;
    const auto output = call.value("output");
    if (output && !outputsAreSafe(call, {input, headerPath}, {*output}, &exitCode)) return exitCode;
    if (text.format == SegmentFileFormat::Old)
        call.note(input + " is in the old 109-byte format; the text is that of the file Open "
                          "converts it into (the file itself is left as it is)");
    if (text.recordsInFile > MaxSegments)
        call.note(input + " holds " + QString::number(text.recordsInFile) +
                  " segments; only the first " + QString::number(MaxSegments) +
                  " are used, as the editor does");

    if (!output) {
        call.io.out << text.text;
        return 0;
    }
    FileSetWriter files;
    files.add(*output, text.text.toUtf8());
    return writeOutputs(call, files, &exitCode) ? 0 : exitCode;
}

} // namespace

CommandSpec exportCommand() {
    return {"export",
            "SESSION.QVw [-o FILE]",
            "the session and its header as text, one line per segment (standard output unless "
            "-o); an old-format file as Open converts it",
            {outputOption()},
            {},
            1,
            1,
            run};
}

} // namespace quorvel::cli
