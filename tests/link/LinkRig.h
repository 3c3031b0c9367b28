#pragma once
// A link with everything it works on, driven by a fake clock: each yield moves the clock half a
// millisecond and the 10 ms timer ticks when its time comes, as in the running editor. The peer
// is either the simulated unit (wire time modelled) or a ScriptedPort.

#include "ScriptedPort.h"
#include "link/StandaloneLink.h"
#include "platform/ScriptedHost.h"
#include "sim/SimulatedPort.h"
#include "support/TempAppFolder.h"

#include <QFile>
#include <memory>

namespace quorvel::test {

struct LinkRigParts {
    TempAppFolder dir;
    ScriptedHost host;
    double t = 100.0; // the fake clock, seconds
    std::unique_ptr<SimulatedUnit> unit;
    std::unique_ptr<SimulatedPort> simPort;
    ScriptedPort scripted;
};

class LinkRig : public LinkRigParts, public StandaloneLink {
  public:
    enum class Peer { Unit, Script };
    explicit LinkRig(Peer peer = Peer::Unit, UnitConfig config = {});

    // Timer ticks (and, with `arrivals`, the port's data signal) until the time has passed.
    void runFor(double seconds);
    // Runs until the condition holds; false when `seconds` passed first.
    template <typename Condition> bool runUntil(Condition condition, double seconds = 10.0) {
        const double end = t + seconds;
        while (!condition()) {
            if (t >= end) return false;
            step();
        }
        return true;
    }
    void tick(); // one timer tick now
    double now() const { return t; }

    // Opens COM4 (mapped to the simulated unit, or to "/dev/scripted") at the given rate.
    bool open(const QString& baud = "115200");
    // Queues a programming message of 64 bytes at the address.
    void queueProgram(int address);
    QStringList logLines() const; // the link log as written so far

    bool ticksOnYield = true; // the timer fires while a sender waits
    bool arrivals = true;     // bytesArrived() as soon as bytes are there

  private:
    void step();
    void sync() { host.clock = float(t); }

    double nextTick = 100.0;
};

} // namespace quorvel::test
