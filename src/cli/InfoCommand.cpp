#include "cli/Commands.h"
#include "cli/CommonOptions.h"

namespace quorvel::cli {

namespace {

int run(Invocation& call) {
    int exitCode = 0;
    const auto session = readSession(call, call.positional()[0], &exitCode);
    if (!session) return exitCode;
    QTextStream& out = call.io.out;
    const auto& records = session->records;
    out << "segments: " << records.size() << "\n";
    if (session->format == SegmentFileFormat::Old) out << "format: old (109-byte records)\n";
    static const char* labels[HeaderLineCount] = {"Session ID", "Title",        "Author",
                                                  "Date",       "Session Time", "Description"};
    // What the files hold is shown escaped: a crafted file cannot drive the terminal.
    for (int i = 0; i < HeaderLineCount; ++i)
        out << "header " << i << " (" << labels[i] << "): " << printable(session->header[i])
            << "\n";
    const LoopTable loops = loopTableFromRecords(records);
    out << "loops: " << loops.count() << "\n";
    for (int i = 1; i <= loops.count(); ++i)
        // Said as the timeline says it: a repeat count R plays the body R + 1 times.
        out << "  loop " << i << ": segments " << loops.start[i] << ".." << loops.finish[i]
            << ", repeat " << loops.repeats[i] << " = " << loops.repeats[i] + 1 << " passes\n";
    for (const auto& r : records)
        out << "segment " << r.segmentNumber << ": " << printable(r.segmentTime) << "\n";
    return 0;
}

} // namespace

CommandSpec infoCommand() {
    return {
        "info", "SESSION.QVw", "segment count, header lines, loops, segment times", {}, {}, 1, 1,
        run};
}

} // namespace quorvel::cli
