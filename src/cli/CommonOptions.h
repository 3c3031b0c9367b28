#pragma once
// What several commands share: their options, reading the session they work on, and writing their
// outputs without ever replacing one of their own inputs.

#include "cli/CommandLine.h"
#include "platform/LocalFile.h"
#include "session/ScaleFactors.h"
#include "session/SessionFiles.h"

#include <optional>

namespace quorvel::cli {

QCommandLineOption outputOption(const QString& valueName = "FILE");
QCommandLineOption portOption();
QCommandLineOption whiteOption();
QCommandLineOption updateRateOption();

// Frequencies below 0.1 Hz are raised to it as the editor does, unless --fine-freq keeps them down
// to 0.002 Hz as the editor's fine-frequency setting does.
QCommandLineOption fineFreqOption();
float minFrequencyOption(const Invocation& call);

// The unit's sample rate for a compile: 7812 Hz unless --update-rate says otherwise.
constexpr int MinUpdateRate = 5000;
constexpr int MaxUpdateRate = 10000;
constexpr int DefaultUpdateRate = 7812;
std::optional<ScaleFactors> scaleFactorsOption(const Invocation& call, int* exitCode);

// The session file a command reads, cut to the editor's 250 segments (with a note saying so).
// Nothing, after the failure line, when it cannot be read; *exitCode is then set.
std::optional<LoadedSession> readSession(const Invocation& call, const QString& path,
                                         int* exitCode);

// Refuses (a usage error, exit 2) an output that is one of the inputs or another output, by the
// files' identities (hard and symbolic links included), not by their names.
bool outputsAreSafe(const Invocation& call, const QStringList& inputs, const QStringList& outputs,
                    int* exitCode);

// Whether the output can be written, tried before a long read from the unit makes what it is to
// hold (a temporary file is made beside it and removed); false after the failure line. A device
// or pipe is taken as it is.
bool outputWritable(const Invocation& call, const QString& path, int* exitCode);

// Writes every file of the set, or none; false after the failure line.
bool writeOutputs(const Invocation& call, FileSetWriter& files, int* exitCode);

} // namespace quorvel::cli
