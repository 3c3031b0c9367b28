#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "session/SessionFiles.h"

namespace quorvel::cli {

int runInfo(const QStringList& args, Io& io) {
    ArgParser p(args, {}, {});
    if (!p.ok() || p.positional().size() != 1) {
        io.err << "quorvel-cli info: usage: info SESSION.QVw\n";
        return 2;
    }
    QString error;
    const auto session = loadSessionFiles(p.positional()[0], &error);
    if (!session) {
        io.err << "quorvel-cli info: " << QString(error).replace('\n', ' ') << "\n";
        return 1;
    }
    const auto& records = session->records;
    io.out << "segments: " << records.size() << "\n";
    if (session->format == SegmentFileFormat::Old) io.out << "format: old (109-byte records)\n";
    static const char* labels[HeaderLineCount] = {"Session ID", "Title",        "Author",
                                                  "Date",       "Session Time", "Description"};
    for (int i = 0; i < HeaderLineCount; ++i)
        io.out << "header " << i << " (" << labels[i] << "): " << session->header[i] << "\n";
    const LoopTable loops = loopTableFromRecords(records);
    io.out << "loops: " << loops.count() << "\n";
    for (int i = 1; i <= loops.count(); ++i)
        io.out << "  loop " << i << ": segments " << loops.start[i] << ".." << loops.finish[i]
               << " x " << loops.repeats[i] << "\n";
    for (const auto& r : records)
        io.out << "segment " << r.segmentNumber << ": " << r.segmentTime << "\n";
    return 0;
}

} // namespace quorvel::cli
