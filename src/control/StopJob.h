#pragma once
// "Stop" as a job: the queue is emptied, and STOP SESSION goes out 0.2 s later and is answered.

#include "link/UnitJob.h"

namespace quorvel {

class StopJob : public UnitJob {
    Q_OBJECT
  public:
    using UnitJob::UnitJob;

  protected:
    void begin() override {
        const Ticket stop = link_.stopSessionNow();
        if (!stop) {
            finish(Result::Failed);
            return;
        }
        track(stop);
    }
    void answered(Ticket, const MessageRecord&, const UnitReply&) override { finish(Result::Done); }
};

} // namespace quorvel
