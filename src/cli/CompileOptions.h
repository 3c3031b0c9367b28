#pragma once
// The options the compile and stream subcommands share: the session file, the output file, the
// white channel switch and the unit's update rate.

#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "compiler/CompileSegment.h"

#include <QFileInfo>
#include <optional>

namespace quorvel::cli {

struct CompileOptions {
    QString input;
    QString output;
    bool white = false;
    ScaleFactors scale; // from the update rate; timeScale 1.0
};

constexpr int MinUpdateRate = 5000;
constexpr int MaxUpdateRate = 10000;
constexpr int DefaultUpdateRate = 7812;

// Nothing (after printing the reason on stderr) when the arguments do not fit.
inline std::optional<CompileOptions> parseCompileOptions(const ArgParser& p, const QString& command,
                                                         const QString& usage, Io& io) {
    const auto output = p.value("-o");
    if (!p.ok() || p.positional().size() != 1 || !output) {
        io.err << "quorvel-cli " << command << ": usage: " << usage << "\n";
        return std::nullopt;
    }
    CompileOptions o;
    o.input = p.positional()[0];
    o.output = *output;
    o.white = p.has("--white");
    int rate = DefaultUpdateRate;
    if (const auto text = p.value("--update-rate")) {
        bool ok = false;
        rate = text->toInt(&ok);
        if (!ok || rate < MinUpdateRate || rate > MaxUpdateRate) {
            io.err << "quorvel-cli " << command << ": the update rate must be a whole number of Hz"
                   << " from " << MinUpdateRate << " to " << MaxUpdateRate << "\n";
            return std::nullopt;
        }
    }
    o.scale = ScaleFactors::fromUpdateRate(rate);
    return o;
}

// A session file is never overwritten by an output of its own.
inline bool sameFile(const QString& a, const QString& b) {
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

} // namespace quorvel::cli
