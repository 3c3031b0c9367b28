#pragma once
// A link on its own, for the command-line tool, tests and benchmarks: the state it works on
// besides its own, the link itself, and a driver that runs it in real time.

#include "link/Link.h"

#include <QElapsedTimer>

namespace quorvel {

class StandaloneLink {
  public:
    StandaloneLink(Host& host, const AppFolder& folder);

    // COM number 1 stands for `device` (a path, or PortMap::SimulatedUnitPath).
    void useDevice(const QString& device);
    // Nothing queued, no reply awaited, and the settings block read.
    bool idle() const;

    Settings settings;
    SessionState session;
    ScaleFactors scales;
    WaitFlags wait;
    PortMap ports;
    LinkState state;
    Link link;
};

// Runs a link as the editor's timer does, in real time: each round lets events run, ticks the
// link when 10 ms have passed and hands it arrived bytes at once.
class RealTimeDriver {
  public:
    RealTimeDriver(Link& link, SerialPort& port);

    void pump();
    double elapsed() const { return clock_.nsecsElapsed() / 1e9; }
    // Rounds until the condition holds; false when `seconds` passed first.
    template <typename Condition> bool runUntil(Condition condition, double seconds) {
        const double end = elapsed() + seconds;
        while (!condition()) {
            if (elapsed() > end) return false;
            pump();
        }
        return true;
    }

  private:
    Link& link_;
    SerialPort& port_;
    QElapsedTimer clock_;
    double nextTick_ = 0;
};

} // namespace quorvel
