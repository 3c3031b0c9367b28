#pragma once
// For tests that talk to a unit in real time (quorvel-sim on a pseudo-terminal): a scripted host
// whose clock is the real one, and a wait that lets the test's event loop run.

#include "platform/ScriptedHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace quorvel::test {

class RealClockHost : public ScriptedHost {
  public:
    RealClockHost() { clock_.start(); }
    float timeOfDay() override { return float(100.0 + clock_.nsecsElapsed() / 1e9); }

  private:
    QElapsedTimer clock_;
};

// Runs the event loop (the link's timer, the port's data) until the condition holds; false when
// `seconds` passed first.
template <typename Condition> bool spinUntil(Condition condition, double seconds) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.nsecsElapsed() / 1e9 > seconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

} // namespace quorvel::test
