// quorvel-cli id-raw SESSION.QVw [-o FILE.raw]: the session's ID line as a raw audio file, as the
// header panel's "Make ID raw file" writes it. Without -o the file takes the editor's name for it,
// "x_" + the ID line + "_x.raw", in the current folder.

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "diagnostics/IdRawFile.h"
#include "diagnostics/SessionId.h"
#include "platform/ScriptedHost.h"

#include <QDir>

namespace quorvel::cli {

namespace {

int run(Invocation& call) {
    const QString input = call.positional()[0];
    int exitCode = 0;
    const auto session = readSession(call, input, &exitCode);
    if (!session) return exitCode;
    const QString idLine = session->header[0];
    const QString output =
        call.value("output").value_or(QDir::current().filePath(idRawFileName(idLine)));
    if (!outputsAreSafe(call, {input, headerPathFor(input)}, {output}, &exitCode)) return exitCode;

    ScriptedHost rangeQuestion;
    rangeQuestion.answers.push_back(Answer::Cancel);
    const auto id = sessionIdOf(idLine, rangeQuestion);
    if (!id) return call.refuse("Session number not in range of 0 - 127.");
    FileSetWriter files;
    files.add(output, idRawFileBytes(sessionIdMessage(id->bytes).bytes()));
    return writeOutputs(call, files, &exitCode) ? 0 : exitCode;
}

} // namespace

CommandSpec idRawCommand() {
    return {"id-raw",
            "SESSION.QVw [-o FILE.raw]",
            "the session's ID line as a raw audio file of tone and silence blocks",
            {outputOption("FILE.raw")},
            {},
            1,
            1,
            run};
}

} // namespace quorvel::cli
