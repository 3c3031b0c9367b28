// quorvel-cli run --port PATH SESSION.QVw [--from N --to M]: plays a session (or segments N to M
// of it) live on the unit, as "Run Segments" does in the editor.

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/ControlConnection.h"
#include "control/RunJob.h"

namespace quorvel::cli {

namespace {

int run(Invocation& call) {
    int exitCode = 0;
    // --from defaults to 1 and --to defaults to the chosen --from, so --from alone asks for that
    // one segment.
    const auto from = call.intOption("from", 1, 1, MaxSegments, "--from", &exitCode);
    if (!from) return exitCode;
    const auto to = call.intOption("to", *from, 1, MaxSegments, "--to", &exitCode);
    if (!to) return exitCode;
    const auto session = readSession(call, call.positional()[0], &exitCode);
    if (!session) return exitCode;

    ControlConnection c(*call.value("port"));
    StandaloneControl& s = c.standalone;
    // The session's records are handed to the standalone control before the run job is built from
    // its compiler and files.
    if (!s.setSegments(session->records)) return call.fail("cannot create temporary files");
    // Range is chosen whenever either option appears, even when its value equals the default.
    const RunMode mode =
        call.isSet("from") || call.isSet("to") ? RunMode::Range : RunMode::WholeSession;
    const QString first = QString::number(*from);
    const QString last = QString::number(*to);
    // The count is read here and captured by value along with the mode and bounds, so the lambda
    // holds only copies whenever RunJob calls it.
    const int segments = c.unit().session.segmentCount;
    RunJob play(c.link(), c.host(), s.compiler, s.files,
                [=] { return runRange(mode, first, last, segments); });
    if (!c.openAndRun(play)) return c.fail(call);
    call.io.out << "segments sent: " << play.segmentsSent() << "\n";
    return 0;
}

} // namespace

CommandSpec runCommand() {
    return {"run",
            "--port PATH SESSION.QVw [--from N --to M]",
            "play the session (or segments N to M) live on the unit; prints the segments sent",
            {portOption(), QCommandLineOption("from", "the first segment to play", "N"),
             QCommandLineOption("to", "the last segment to play", "M")},
            {"port"},
            1,
            1,
            run};
}

} // namespace quorvel::cli
