#pragma once
// The subcommands of quorvel-cli, one file each; main.cpp lists them in the order the overview
// shows them.

#include "cli/CommandLine.h"

namespace quorvel::cli {

CommandSpec infoCommand();      // session summary
CommandSpec normalizeCommand(); // repair every segment into a new file
CommandSpec exportCommand();    // a session as text
CommandSpec importCommand();    // a session text back into a session
CommandSpec timeCommand();      // total session time
CommandSpec compileCommand();   // working compile to 97-byte records
CommandSpec renderCommand();    // the session's sound as a WAV file
CommandSpec streamCommand();    // the session's upload byte stream
CommandSpec s19Command();       // S-record to code-update file
CommandSpec unitCommand();      // versions and settings of a unit
CommandSpec imageCommand();     // an upload image without a unit
CommandSpec uploadCommand();    // sessions into the unit
CommandSpec archiveCommand();   // the unit's sessions to an archive file
CommandSpec restoreCommand();   // an archive file back into the unit
CommandSpec runCommand();       // play a session live on the unit
CommandSpec stopCommand();      // stop what the unit plays
CommandSpec modeCommand();      // set the unit's operating mode
CommandSpec headerCommand();    // the stored session's header lines
CommandSpec flashOsCommand();   // program a code-update file into the unit
CommandSpec dumpCommand();      // list the unit's code memory
CommandSpec readCommand();      // one memory block or codec register of the unit
CommandSpec codecCommand();     // one DAC32 register
CommandSpec settingsCommand();  // the unit's settings block
CommandSpec idCommand();        // send a session ID to the unit
CommandSpec idRawCommand();     // a session's ID line as a raw audio file
CommandSpec devicesCommand();   // the unit's USB bridges and what keeps them from use

} // namespace quorvel::cli
