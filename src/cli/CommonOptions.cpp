/*
 * Builds the options several subcommands share and the steps they take around a session: reading
 * it, checking that outputs do not clash with inputs, and writing outputs. Each helper reports
 * trouble itself through the Invocation and hands back nothing or false, with the exit code in
 * *exitCode. A command reads its session, checks its outputs, then commits a FileSetWriter through
 * writeOutputs.
 */
#include "cli/CommonOptions.h"

#include "session/NormalizeSegment.h"

namespace quorvel::cli {

QCommandLineOption outputOption(const QString& valueName) {
    return {QStringList{"o", "output"}, "the file to write", valueName};
}

QCommandLineOption portOption() {
    return {"port", "the unit's serial device (or a pseudo-terminal)", "PATH"};
}

QCommandLineOption whiteOption() {
    return {"white", "compile the white channel too (four channels)"};
}

QCommandLineOption updateRateOption() {
    return {"update-rate", "the unit's sample rate (5000 to 10000, default 7812)", "HZ"};
}

QCommandLineOption fineFreqOption() {
    return {"fine-freq",
            "keep frequencies down to 0.002 Hz, as the editor's fine-frequency setting does"};
}

float minFrequencyOption(const Invocation& call) {
    return call.isSet("fine-freq") ? FineMinFreq : CoarseMinFreq;
}

std::optional<ScaleFactors> scaleFactorsOption(const Invocation& call, int* exitCode) {
    // Without --update-rate the rate is 7812; a value outside 5000 to 10000 gives nothing, and
    // intOption is handed exitCode to report it.
    const auto rate = call.intOption("update-rate", DefaultUpdateRate, MinUpdateRate, MaxUpdateRate,
                                     "the update rate in Hz", exitCode);
    if (!rate) return std::nullopt;
    return ScaleFactors::fromUpdateRate(*rate);
}

std::optional<LoadedSession> readSession(const Invocation& call, const QString& path,
                                         int* exitCode) {
    QString error;
    auto session = loadSessionFiles(path, &error);
    if (!session) {
        *exitCode = call.fail(error);
        return std::nullopt;
    }
    // Extra records only draw a note: a 300-record file still returns its session, with this note
    // that only 250 of those records are used.
    if (session->recordsInFile > MaxSegments)
        call.note(path + " holds " + QString::number(session->recordsInFile) +
                  " segments; only the first " + QString::number(MaxSegments) +
                  " are used, as the editor does");
    return session;
}

bool outputsAreSafe(const Invocation& call, const QStringList& inputs, const QStringList& outputs,
                    int* exitCode) {
    for (int i = 0; i < outputs.size(); ++i) {
        for (const QString& input : inputs) {
            // An input is compared only when fileIdentity yields something for it.
            if (fileIdentity(input) && sameFile(input, outputs[i])) {
                *exitCode =
                    call.refuse("the output " + outputs[i] + " would replace the input " + input);
                return false;
            }
        }
        // Each output is compared only with earlier ones, so every pair is checked once: three
        // outputs take three comparisons.
        for (int j = 0; j < i; ++j) {
            if (sameFile(outputs[j], outputs[i])) {
                *exitCode = call.refuse("two outputs name the same file: " + outputs[j] + " and " +
                                        outputs[i]);
                return false;
            }
        }
    }
    return true;
}

bool outputWritable(const Invocation& call, const QString& path, int* exitCode) {
    StreamingFileWriter probe(path);
    // A direct-writing path is not probed; any other path must open.
    if (probe.writesDirectly() || probe.open()) return true;
    *exitCode = call.fail("cannot write " + path + ": " + probe.errorString());
    return false;
}

bool writeOutputs(const Invocation& call, FileSetWriter& files, int* exitCode) {
    QString error;
    if (files.commit(&error)) return true;
    *exitCode = call.fail("cannot write " + files.failedPath() + ": " + error);
    return false;
}

} // namespace quorvel::cli
