#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "compiler/WorkingCompile.h"

#include <QDir>
#include <QTemporaryDir>

namespace quorvel::cli {

namespace {

int run(Invocation& call) {
    const QString input = call.positional()[0];
    const QString output = *call.value("output");
    int exitCode = 0;
    const auto scale = scaleFactorsOption(call, &exitCode);
    if (!scale) return exitCode;
    const auto session = readSession(call, input, &exitCode);
    if (!session) return exitCode;
    if (!outputsAreSafe(call, {input, headerPathFor(input)}, {output}, &exitCode)) return exitCode;

    // The working compile runs on a working copy and a compiled file of its own, never on a
    // running editor's work files.
    QTemporaryDir scratch;
    RecordFile working;
    RecordFile compiled(CompiledSegmentSize);
    if (!scratch.isValid() || !working.open(QDir(scratch.path()).filePath("session.QVq")) ||
        !compiled.open(QDir(scratch.path()).filePath("session.QVd")))
        return call.fail("cannot create temporary files");
    const int top = static_cast<int>(session->records.size());
    for (int k = 1; k <= top; ++k)
        working.write(k, session->records[k - 1]);

    CompileSettings settings;
    settings.channels = call.isSet("white") ? 4 : 3;
    settings.scale = *scale;
    // As the editor compiles: frequencies below 0.1 Hz are raised to it, unless the session is
    // edited with fine frequencies.
    settings.normalize.minFrequency = minFrequencyOption(call);
    CompileBuffer buffer;
    compileWorkingRange(buffer, working, compiled, 1, top, top, settings);

    QByteArray bytes;
    for (int k = 1; k <= top; ++k)
        bytes += compiled.readBytes(k);
    if (bytes.size() != top * CompiledSegmentSize)
        return call.fail("the compiled records could not be written");
    FileSetWriter files;
    files.add(output, bytes);
    return writeOutputs(call, files, &exitCode) ? 0 : exitCode;
}

} // namespace

CommandSpec compileCommand() {
    return {"compile",
            "SESSION.QVw [--white] [--update-rate HZ] [--fine-freq] -o OUT.QVd",
            "the 97-byte compiled record of every segment, as the editor compiles it",
            {whiteOption(), updateRateOption(), fineFreqOption(), outputOption("OUT.QVd")},
            {"output"},
            1,
            1,
            run};
}

} // namespace quorvel::cli
