#pragma once
// "--help" of a subcommand: its usage and what it does, on stdout.

#include "cli/Commands.h"

namespace quorvel::cli {

inline bool printedHelp(const QStringList& args, const char* usage, const char* description,
                        Io& io) {
    if (!args.contains("--help")) return false;
    io.out << "usage: quorvel-cli " << usage << "\n" << description << "\n";
    return true;
}

} // namespace quorvel::cli
