#pragma once
// A link on its own, for the command-line tool, tests and benchmarks: the state it works on
// besides its own, and the link itself. With `ticking`, a 10 ms timer runs the link as the
// editor's window does; a test on a fake clock ticks it itself.

#include "link/Link.h"

#include <QTimer>

namespace quorvel {

class StandaloneLink {
  public:
    StandaloneLink(Host& host, const AppFolder& folder);

    // COM number 1 stands for `device` (a path, or PortMap::SimulatedUnitPath), and the link's
    // messages name the port as `device` does.
    void useDevice(const QString& device);
    // Runs the link's tick every 10 ms on the event loop.
    void startTicking();

    Settings settings;
    SessionState session;
    ScaleFactors scales;
    PortMap ports;
    Link link;

  private:
    QTimer timer_;
};

} // namespace quorvel
