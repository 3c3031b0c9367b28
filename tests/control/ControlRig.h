#pragma once
// Device control wired as the main window wires it, over a link to the simulated unit on a fake
// clock (LinkRig), with an open session whose working copy holds the given segments.

#include "LinkRig.h"
#include "StoredSession.h"
#include "control/StandaloneControl.h"

#include <vector>

namespace quorvel::test {

struct ControlRigBase : LinkRig {
    ControlRigBase() : LinkRig(Peer::Unit) {}
};

class ControlRig : public ControlRigBase, public StandaloneControl {
  public:
    explicit ControlRig(const std::vector<SegmentRecord>& segments);

    // Runs the segments live as the menu command does, until the run has ended; how it ended.
    Job::Result play(RunMode mode);
    // The frames the unit received with this command code (and control sub-code).
    std::vector<QByteArray> framesWith(uint8_t code, int subCode = -1) const;
    // The codes of every frame received, "33/14" for control messages, in order.
    QStringList frameCodes() const;
};

// A segment of `seconds` seconds; its time byte tells the runs' segments apart.
SegmentRecord timedSegment(int seconds);
SegmentRecord looping(SegmentRecord r, int repeat, int length);

} // namespace quorvel::test
