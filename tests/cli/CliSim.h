#pragma once
// quorvel-sim for the command-line tests: a simulated unit on a pseudo-terminal, started from the
// build beside quorvel-cli (build/src/sim next to build/src/cli).

#include "link/SimProcess.h"

#include <QDir>
#include <QFileInfo>

namespace quorvel::test {

inline QString simExecutable() {
    return QFileInfo(QUORVEL_CLI).dir().absoluteFilePath("../sim/quorvel-sim");
}

struct Sim : SimProcess {
    Sim() : SimProcess(simExecutable()) {}
};

} // namespace quorvel::test
