#pragma once
// quorvel-sim for the command-line tests: built beside quorvel-cli (build/src/sim next to
// build/src/cli), serving a simulated unit on a pseudo-terminal.

#include "link/SimProcess.h"

#include <QDir>
#include <QFileInfo>

namespace quorvel::test {

inline QString simExecutable() {
    return QFileInfo(QUORVEL_CLI).dir().absoluteFilePath("../sim/quorvel-sim");
}

struct CliSim : SimProcess {
    CliSim() : SimProcess(simExecutable()) {}
};

} // namespace quorvel::test
