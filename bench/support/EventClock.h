#pragma once
// A link and the simulated unit behind its port on a clock that jumps from one event to the next
// (a byte complete on the wire, or the link's 10 ms tick), so a benchmark measures modelled wire
// time without waiting for it.

#include "link/Link.h"
#include "platform/ScriptedHost.h"
#include "sim/SimulatedPort.h"

#include <algorithm>

namespace quorvel::bench {

class EventClock {
  public:
    static constexpr double TickSeconds = 0.01;

    // `t` is the clock the port reads; the host's time of day follows it.
    EventClock(Link& link, SimulatedPort& port, ScriptedHost& host, double& t)
        : link_(link), port_(port), host_(host), t_(t), nextTick_(t) {}

    // Moves the clock to the next thing that happens and lets the link act on it.
    void advance() {
        const double wire = port_.nextWireEvent();
        if (wire < nextTick_) {
            t_ = std::max(t_, wire);
            host_.clock = float(t_);
            if (port_.bytesWaiting() > 0) link_.bytesArrived();
            return;
        }
        t_ = nextTick_;
        nextTick_ += TickSeconds;
        host_.clock = float(t_);
        link_.tick();
    }

  private:
    Link& link_;
    SimulatedPort& port_;
    ScriptedHost& host_;
    double& t_;
    double nextTick_;
};

} // namespace quorvel::bench
