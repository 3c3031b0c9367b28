#pragma once
// Two questions to the unit that take more than one message: its error data (a memory read at
// 0x0B94, turned into the error report) and the header of the session stored in it (up to four
// header blocks, asked for until the header's end marker has come).

#include "control/SessionHeaderReader.h"
#include "link/UnitJob.h"

namespace quorvel {

class ErrorDataJob : public UnitJob {
    Q_OBJECT
  public:
    using UnitJob::UnitJob;
    // The error report once the job is done.
    const QString& report() const { return report_; }

  protected:
    void begin() override;
    void answered(Ticket ticket, const MessageRecord& message, const UnitReply& reply) override;

  private:
    QString report_;
};

class HeaderReadJob : public UnitJob {
    Q_OBJECT
  public:
    using UnitJob::UnitJob;
    // The six lines as far as they came, once the job is done.
    HeaderLines lines() const { return reader_.lines(); }

  protected:
    void begin() override;
    void answered(Ticket ticket, const MessageRecord& message, const UnitReply& reply) override;

  private:
    void requestNext();

    SessionHeaderReader reader_;
};

} // namespace quorvel
