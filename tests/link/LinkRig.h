#pragma once
// A link with everything it works on, driven by a fake clock: the 10 ms tick runs when its time
// comes, and the port's news of arriving bytes the moment the simulated line completes a byte,
// as in the running editor. The peer is either the simulated unit (wire time modelled) or a
// ScriptedPort.

#include "ScriptedPort.h"
#include "link/StandaloneLink.h"
#include "platform/Job.h"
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

    // Ticks and arrivals until the time has passed.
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
    // Starts the job and runs until it has ended; true when it is done.
    bool run(Job& job, double seconds = 60.0);
    void tick(); // one tick now
    double now() const { return t; }

    // Opens COM4 (mapped to the simulated unit, or to "/dev/scripted") at the given rate.
    bool open(const QString& baud = "115200");
    // Opens and waits until the unit's version and settings are in.
    bool openAndSettle(const QString& baud = "115200");
    // Nothing queued or awaited, and the settings read of the opening answered.
    bool idle() const { return link.idle() && link.settingsReadTicket() == 0; }
    // Sends a programming message of 64 bytes at the address.
    Ticket sendProgram(int address);
    QStringList logLines() const; // the link log as written so far

    bool arrivals = true; // bytesArrived() as soon as bytes are there

  private:
    void step();
    void sync() { host.clock = float(t); }

    double nextTick = 100.0;
};

} // namespace quorvel::test
