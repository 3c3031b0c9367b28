#pragma once
// A scripted host whose clock is the real one, for tests that talk to a unit in real time.

#include "platform/ScriptedHost.h"

#include <QElapsedTimer>

namespace quorvel::test {

class RealClockHost : public ScriptedHost {
  public:
    RealClockHost() { clock_.start(); }
    float timeOfDay() override { return float(100.0 + clock_.nsecsElapsed() / 1e9); }

  private:
    QElapsedTimer clock_;
};

} // namespace quorvel::test
