// quorvel-cli import FILE -o SESSION.QVw [--normalize]: a session text
// (docs/guide/sessions-as-text.md) back into a session file and the header file beside it.

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "session/SessionText.h"

namespace quorvel::cli {

namespace {

// A text of nothing but mistakes would bury the first ones.
constexpr int MaxProblemsShown = 100;

int run(Invocation& call) {
    const QString input = call.positional()[0];
    const QString output = *call.value("output");
    const FileRead read = readRegularFile(input, MaxSessionTextBytes);
    if (!read.ok()) return call.fail("cannot read " + input + ": " + read.reason);
    const QString headerPath = headerPathFor(output);
    int exitCode = 0;
    if (!outputsAreSafe(call, {input}, {output, headerPath}, &exitCode)) return exitCode;

    SessionTextOptions options;
    options.normalize = call.isSet("normalize"); // point decimal separator, 0.1 Hz minimum
    const SessionTextImport session = sessionFromText(read.bytes, options);
    if (!session.files) {
        // One line per problem, so that an editor can jump to each.
        const int count = int(session.problems.size());
        for (int i = 0; i < count && i < MaxProblemsShown; ++i)
            call.note(input + ": " + session.problems[i].toString());
        if (count > MaxProblemsShown)
            call.note(input + ": " + QString::number(count - MaxProblemsShown) +
                      " more problems not shown; nothing was written");
        return ExitFailed;
    }
    FileSetWriter files;
    files.add(output, session.files->segmentFile);
    files.add(headerPath, session.files->headerFile);
    return writeOutputs(call, files, &exitCode) ? 0 : exitCode;
}

} // namespace

CommandSpec importCommand() {
    return {"import",
            "FILE -o SESSION.QVw [--normalize]",
            "a session text (as export writes it) back into a session file and its header file; "
            "nothing is written unless every line is right",
            {outputOption("SESSION.QVw"),
             {"normalize", "repair every segment (time, range, limits) and write the header as "
                           "the editor's Save does"}},
            {"output"},
            1,
            1,
            run};
}

} // namespace quorvel::cli
