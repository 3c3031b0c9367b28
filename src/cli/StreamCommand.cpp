#include "cli/CompileOptions.h"
#include "compiler/Compiler.h"
#include "session/SessionFiles.h"

namespace quorvel::cli {

int runStream(const QStringList& args, Io& io) {
    ArgParser p(args, {"-o", "--update-rate", "--tracker"}, {"--white"});
    const auto options = parseCompileOptions(
        p, "stream", "stream SESSION.QVw [--white] [--update-rate HZ] -o OUT.bin [--tracker FILE]",
        io);
    if (!options) return 2;
    const auto tracker = p.value("--tracker");
    if (sameFile(options->input, options->output) ||
        (tracker && sameFile(options->input, *tracker))) {
        io.err << "quorvel-cli stream: the outputs must be other files than the session\n";
        return 2;
    }
    QString error;
    CompileBuffer uploadBuffer;
    const auto image = sessionStreamForFile(options->input, uploadBuffer,
                                            uploadSettings(options->white, options->scale), &error);
    if (!image) {
        io.err << "quorvel-cli stream: " << QString(error).replace('\n', ' ') << "\n";
        return 1;
    }
    if (!writeFileSafely(options->output, image->bytes, &error)) {
        io.err << "quorvel-cli stream: cannot write " << options->output << ": " << error << "\n";
        return 1;
    }
    if (tracker && !writeFileSafely(*tracker, image->trackerText().toLatin1(), &error)) {
        io.err << "quorvel-cli stream: cannot write " << *tracker << ": " << error << "\n";
        return 1;
    }
    return 0;
}

} // namespace quorvel::cli
