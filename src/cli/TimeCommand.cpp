#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "compiler/SessionTime.h"
#include "session/NormalizeSegment.h"

namespace quorvel::cli {

namespace {

int run(Invocation& call) {
    int exitCode = 0;
    const auto session = readSession(call, call.positional()[0], &exitCode);
    if (!session) return exitCode;
    const NormalizeOptions options; // "." and ",": the separators before any locale test
    const NumberFormat& fmt = options.format;
    // The editor repairs every record when it opens a session (the shortest time, the time
    // range), so the time is that of the repaired records.
    std::vector<TimedSegment> segments;
    int n = 0;
    for (SegmentRecord r : session->records) {
        normalizeRecord(r, ++n, options);
        segments.push_back(timedSegmentOf(r, fmt));
    }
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
