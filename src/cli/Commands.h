#pragma once
// The subcommands of quorvel-cli, one file each; main.cpp lists them in the order the overview
// shows them.

#include "cli/CommandLine.h"

namespace quorvel::cli {

CommandSpec infoCommand();      // session summary
CommandSpec normalizeCommand(); // repair every segment into a new file
CommandSpec timeCommand();      // total session time
CommandSpec compileCommand();   // working compile to 97-byte records
CommandSpec streamCommand();    // the session's upload byte stream
CommandSpec s19Command();       // S-record to code-update file
CommandSpec unitCommand();      // versions and settings of a unit

} // namespace quorvel::cli
