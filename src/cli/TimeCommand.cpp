#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "compiler/SessionTime.h"

namespace quorvel::cli {

namespace {

int run(Invocation& call) {
    int exitCode = 0;
    const auto session = readSession(call, call.positional()[0], &exitCode);
    if (!session) return exitCode;
    const NumberFormat fmt; // "." and ",": the separators before any locale test
    std::vector<TimedSegment> segments;
    for (const auto& r : session->records)
        segments.push_back(timedSegmentOf(r, fmt));
    const SessionTimeWalk walk = walkSessionTime(segments);
    switch (walk.outcome) {
    case SessionTimeWalk::Outcome::Completed:
        call.io.out << sessionTimeText(walk.tenths) << "\n";
        return 0;
    case SessionTimeWalk::Outcome::NestingTooDeep:
        return call.fail(loopNestingMessage(walk.segment));
    default:
        return call.fail(sessionTimeLimitMessage(fmt));
    }
}

} // namespace

CommandSpec timeCommand() {
    return {"time",
            "SESSION.QVw",
            "total session time through the loops, as the editor shows it",
            {},
            {},
            1,
            1,
            run};
}

} // namespace quorvel::cli
