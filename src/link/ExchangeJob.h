#pragma once
// One message and whatever the unit answers to it (a session ID, a memory read for a script):
// the job is done once the answer is in; what it said is for the caller to judge.

#include "link/UnitJob.h"

namespace quorvel {

class ExchangeJob : public UnitJob {
    Q_OBJECT
  public:
    ExchangeJob(Link& link, Host& host, MessageRecord message, QObject* parent = nullptr);
    const UnitReply& reply() const { return reply_; }

  protected:
    void begin() override;
    void answered(Ticket ticket, const MessageRecord& message, const UnitReply& reply) override;
    // An error status is an answer here, not a reason to stop.
    void statusReceived(int) override {}

  private:
    MessageRecord message_;
    UnitReply reply_;
};

} // namespace quorvel
