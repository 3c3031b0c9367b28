/*
 * Gives a link without a window of its own the full device control. The constructor wires the work
 * files, compiler, job slot and controls to the link's session and scales. Loading a session
 * writes its records into the working files before the segment count is set.
 */
#include "control/StandaloneControl.h"

#include "session/SessionFiles.h"

namespace quorvel {

// The members are built in their declared order, so files and the state members exist before
// compiler and control take references to them.
StandaloneControl::StandaloneControl(StandaloneLink& link, Host& host, const AppFolder& folder)
    : files(folder), compiler(compilerState, link.session, files, link.scales, host), slot(host),
      control(controlState, ControlContext{link.link, host, link.session, files, compiler, editor,
                                           consistency, link.scales, slot}),
      link_(link) {}

bool StandaloneControl::setSegments(const std::vector<SegmentRecord>& segments) {
    if (!files.openAll()) return false;
    // Records go to positions 1 upward. A failed write returns at once, leaving the earlier
    // records written and the session's segment count as it was.
    for (size_t k = 0; k < segments.size(); ++k)
        if (!files.working().write(int(k) + 1, segments[k])) return false;
    link_.session.segmentCount = int(segments.size());
    return true;
}

bool StandaloneControl::loadSession(const QString& path, QString* error) {
    const auto session = loadSessionFiles(path, error);
    if (!session) return false;
    if (session->records.empty()) {
        *error = path + ": the session has no segments";
        return false;
    }
    if (!setSegments(session->records)) {
        *error = "the working files cannot be made in " + files.working().path();
        return false;
    }
    return true;
}

} // namespace quorvel
