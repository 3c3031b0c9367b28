#pragma once
// The link with the simulated unit behind its port, opened and idle, on the event clock: the rig
// of the benchmarks that measure modelled wire time.

#include "link/StandaloneLink.h"
#include "platform/Job.h"
#include "platform/ScriptedHost.h"
#include "sim/SimulatedPort.h"
#include "support/EventClock.h"

#include <QTemporaryDir>

namespace quorvel::bench {

// The parts the link stands on; a base, so they exist before the link is made.
template <class Port> struct ModelledParts {
    explicit ModelledParts(int baud)
        : folder(dir.path()), unit(configAt(baud)), port(unit, [this] { return t; }) {}
    static UnitConfig configAt(int baud) {
        UnitConfig c;
        c.baud = baud;
        return c;
    }
    QTemporaryDir dir;
    AppFolder folder;
    ScriptedHost host;
    double t = 100.0;
    SimulatedUnit unit;
    Port port; // a SimulatedPort or one derived from it
};

template <class Port = SimulatedPort>
class ModelledLink : public ModelledParts<Port>, public StandaloneLink {
  public:
    explicit ModelledLink(int baud)
        : ModelledParts<Port>(baud), StandaloneLink(this->host, this->folder) {
        useDevice(PortMap::SimulatedUnitPath);
        link.setBaud(QString::number(baud));
        link.setPorts(&this->port, &this->port);
        link.openPort();
        runUntilIdle();
    }

    void advance() { clock.advance(); }
    // Nothing queued or awaited, and the settings read of the opening answered.
    void runUntilIdle() {
        while (!link.idle() || link.settingsReadTicket() != 0)
            advance();
    }
    // Starts the job and moves the clock until it has ended; true when it is done.
    bool run(Job& job) {
        job.start();
        while (job.running())
            advance();
        return job.done();
    }

    EventClock clock{link, this->port, this->host, this->t};
};

} // namespace quorvel::bench
