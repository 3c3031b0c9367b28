#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "session/NormalizeSegment.h"
#include "session/SessionFiles.h"

#include <QFileInfo>

namespace quorvel::cli {

int runNormalize(const QStringList& args, Io& io) {
    ArgParser p(args, {"-o"}, {});
    const auto output = p.value("-o");
    if (!p.ok() || p.positional().size() != 1 || !output) {
        io.err << "quorvel-cli normalize: usage: normalize IN.QVw -o OUT.QVw\n";
        return 2;
    }
    const QString input = p.positional()[0];
    if (QFileInfo(input).canonicalFilePath() == QFileInfo(*output).canonicalFilePath()) {
        io.err << "quorvel-cli normalize: the output must be another file than the input\n";
        return 2;
    }
    QString error;
    auto session = loadSessionFiles(input, &error);
    if (!session) {
        io.err << "quorvel-cli normalize: " << QString(error).replace('\n', ' ') << "\n";
        return 1;
    }
    NormalizeOptions options; // point decimal separator, 0.1 Hz minimum
    int n = 0;
    for (auto& r : session->records)
        normalizeRecord(r, ++n, options);
    if (!writeFileSafely(*output, encodeSegmentFile(session->records), &error)) {
        io.err << "quorvel-cli normalize: cannot write " << *output << ": " << error << "\n";
        return 1;
    }
    return 0;
}

} // namespace quorvel::cli
