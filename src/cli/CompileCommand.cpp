#include "cli/CompileOptions.h"
#include "compiler/WorkingCompile.h"
#include "session/SessionFiles.h"

#include <QDir>
#include <QTemporaryDir>

namespace quorvel::cli {

int runCompile(const QStringList& args, Io& io) {
    ArgParser p(args, {"-o", "--update-rate"}, {"--white"});
    const auto options = parseCompileOptions(
        p, "compile", "compile SESSION.QVw [--white] [--update-rate HZ] -o OUT.QVd", io);
    if (!options) return 2;
    if (sameFile(options->input, options->output)) {
        io.err << "quorvel-cli compile: the output must be another file than the session\n";
        return 2;
    }
    QString error;
    const auto session = loadSessionFiles(options->input, &error);
    if (!session) {
        io.err << "quorvel-cli compile: " << QString(error).replace('\n', ' ') << "\n";
        return 1;
    }

    // The working compile runs on a working copy and a compiled file of its own, never on a
    // running editor's work files.
    QTemporaryDir scratch;
    RecordFile working;
    RecordFile compiled(CompiledSegmentSize);
    if (!scratch.isValid() || !working.open(QDir(scratch.path()).filePath("session.QVq")) ||
        !compiled.open(QDir(scratch.path()).filePath("session.QVd"))) {
        io.err << "quorvel-cli compile: cannot create temporary files\n";
        return 1;
    }
    const int top = static_cast<int>(session->records.size());
    for (int k = 1; k <= top; ++k)
        working.write(k, session->records[k - 1]);

    CompileSettings settings;
    settings.channels = options->white ? 4 : 3;
    settings.scale = options->scale;
    settings.normalize.minFrequency = FineMinFreq; // keeps every frequency the unit can play
    CompileBuffer buffer;
    compileWorkingRange(buffer, working, compiled, 1, top, top, settings);

    QByteArray bytes;
    for (int k = 1; k <= top; ++k)
        bytes += compiled.readBytes(k);
    if (bytes.size() != top * CompiledSegmentSize) {
        io.err << "quorvel-cli compile: the compiled records could not be written\n";
        return 1;
    }
    if (!writeFileSafely(options->output, bytes, &error)) {
        io.err << "quorvel-cli compile: cannot write " << options->output << ": " << error << "\n";
        return 1;
    }
    return 0;
}

} // namespace quorvel::cli
