/*
 * Reads the arguments left to right in one pass. A listed value option takes the next argument,
 * and a listed switch is recorded. Any other argument that starts with '-' and is longer than one
 * character stops parsing with an error. Everything else is positional, including a lone "-".
 */
#include "cli/ArgParser.h"

namespace quorvel::cli {

ArgParser::ArgParser(const QStringList& args, const QStringList& valueOptions,
                     const QStringList& switches) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (valueOptions.contains(a)) {
            if (i + 1 >= args.size()) {
                error_ = "option " + a + " needs a value";
                return;
            }
            values_.append({a, args[++i]});
        } else if (switches.contains(a)) {
            switchesSeen_ << a;
        } else if (a.startsWith('-') && a.size() > 1) {
            error_ = "unknown option " + a;
            return;
        } else {
            positional_ << a;
        }
    }
}

std::optional<QString> ArgParser::value(const QString& name) const {
    // A repeated option keeps every pair, and the first one given wins.
    for (const auto& [k, v] : values_)
        if (k == name) return v;
    return std::nullopt;
}

} // namespace quorvel::cli
