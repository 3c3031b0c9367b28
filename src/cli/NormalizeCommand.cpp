/*
 * Reads a session, repairs every record with the default normalizing options and writes only the
 * re-encoded segment file to the -o path. The input and the header file beside it are both passed
 * to outputsAreSafe before anything is written.
 */
#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "session/NormalizeSegment.h"

namespace quorvel::cli {

namespace {

int run(Invocation& call) {
    const QString input = call.positional()[0];
    const QString output = *call.value("output");
    int exitCode = 0;
    auto session = readSession(call, input, &exitCode);
    if (!session) return exitCode;
    if (!outputsAreSafe(call, {input, headerPathFor(input)}, {output}, &exitCode)) return exitCode;
    normalizeSessionRecords(session->records, {}); // point decimal separator, 0.1 Hz minimum
    FileSetWriter files;
    // Only the segment file goes into the set; no header file is written beside the output.
    files.add(output, encodeSegmentFile(session->records));
    return writeOutputs(call, files, &exitCode) ? 0 : exitCode;
}

} // namespace

CommandSpec normalizeCommand() {
    return {"normalize",
            "IN.QVw -o OUT.QVw",
            "repair every segment (time, range, limits) into a new file; old-format input is "
            "converted",
            {outputOption("OUT.QVw")},
            {"output"},
            1,
            1,
            run};
}

} // namespace quorvel::cli
