#pragma once
// A link to quorvel-sim on a pseudo-terminal, run as the editor runs it: the 10 ms timer, the
// port's news of arriving bytes and a real clock, on the test's event loop (a real port reports
// only through it).

#include "RealClockHost.h"
#include "link/StandaloneLink.h"
#include "platform/Job.h"
#include "platform/QtSerialPort.h"
#include "support/TempAppFolder.h"

#include <QFile>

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
        return link.portOpen() && runUntil([&] { return settled(); }, 4);
    }
    bool idle() const { return link.idle() && link.settingsReadTicket() == 0; }
    bool settled() const { return idle() && link.unitVersion() != 0; }
    template <typename Condition> bool runUntil(Condition condition, double seconds) {
        return spinUntil(condition, seconds);
    }
    // What the link log holds so far.
    QString logText() {
        QFile f(link.log().path());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Starts the job and runs until it has ended; true when it is done.
    bool run(Job& job, double seconds = 60) {
        job.start();
        runUntil([&] { return !job.running(); }, seconds);
        return job.done();
    }
};

} // namespace quorvel::test
