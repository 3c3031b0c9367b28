#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "compiler/SessionTime.h"
#include "session/SessionFiles.h"

namespace quorvel::cli {

int runTime(const QStringList& args, Io& io) {
    ArgParser p(args, {}, {});
    if (!p.ok() || p.positional().size() != 1) {
        io.err << "quorvel-cli time: usage: time SESSION.QVw\n";
        return 2;
    }
    QString error;
    const auto session = loadSessionFiles(p.positional()[0], &error);
    if (!session) {
        io.err << "quorvel-cli time: " << QString(error).replace('\n', ' ') << "\n";
        return 1;
    }
    const NumberFormat fmt; // "." and ",": the separators before any locale test
    std::vector<TimedSegment> segments;
    for (const auto& r : session->records)
        segments.push_back(timedSegmentOf(r, fmt));
    const SessionTimeWalk walk = walkSessionTime(segments);
    switch (walk.outcome) {
    case SessionTimeWalk::Outcome::Completed:
        io.out << sessionTimeText(walk.tenths) << "\n";
        return 0;
    case SessionTimeWalk::Outcome::NestingTooDeep:
        io.err << loopNestingMessage(walk.segment) << "\n";
        return 1;
    default:
        io.err << sessionTimeLimitMessage(fmt) << "\n";
        return 1;
    }
}

} // namespace quorvel::cli
