#pragma once
// A link to quorvel-sim on a pseudo-terminal, run as the editor runs it: the 10 ms timer, the
// port's news of arriving bytes and a real clock, on the test's event loop (a real port reports
// only through it).

#include "../link/RealClockHost.h"
#include "link/StandaloneLink.h"
#include "platform/Job.h"
#include "platform/QtSerialPort.h"
#include "support/TempAppFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace quorvel::test {

struct PtyLinkParts {
    TempAppFolder dir;
    RealClockHost host;
    QtSerialPort port;
};

class PtyLink : public PtyLinkParts, public StandaloneLink {
  public:
    explicit PtyLink(const QString& device) : StandaloneLink(host, dir.folder()) {
        useDevice(device);
        link.setBaud("115200");
        link.setPorts(&port);
        startTicking();
    }

    // Opens the port and waits until the unit's version and settings are in.
    bool openAndSettle() {
        link.togglePort();
        return link.portOpen() && runUntil([&] { return idle() && link.unitVersion() != 0; }, 4);
    }
    bool idle() const { return link.idle() && link.settingsReadTicket() == 0; }
    // Runs the event loop until the condition holds; false when `seconds` passed first.
    template <typename Condition> bool runUntil(Condition condition, double seconds) {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > seconds * 1000) return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }
    // Starts the job and runs until it has ended; true when it is done.
    bool run(Job& job, double seconds = 60) {
        job.start();
        runUntil([&] { return !job.running(); }, seconds);
        return job.done();
    }
};

} // namespace quorvel::test
