#include "cli/Commands.h"

namespace quorvel::cli {

int runTime(const QStringList&, Io& io) {
    io.err << "quorvel-cli: this command is not available yet\n";
    return 1;
}

} // namespace quorvel::cli
