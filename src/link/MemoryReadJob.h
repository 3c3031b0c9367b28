#pragma once
// Reading the unit's memory back: MemoryReadJob reads a range in 64-byte memory reads, one after
// another; VerifyMemoryJob reads where some pieces were written, in one sweep, and names the
// first byte that differs.

#include "link/UnitJob.h"

#include <vector>

namespace quorvel {

class MemoryReadJob : public UnitJob {
    Q_OBJECT
  public:
    // `count` bytes from `start` (a multiple of 64); progress goes out under `caption`.
    MemoryReadJob(Link& link, Host& host, int start, int count, QString caption,
                  QObject* parent = nullptr);
    // The bytes read, once the job is done.
    const QByteArray& bytes() const { return bytes_; }

  protected:
    void begin() override;
    void answered(Ticket ticket, const MessageRecord& message, const UnitReply& reply) override;

  private:
    void readNext();

    int start_;
    int count_;
    QString caption_;
    int blocks_ = 0;
    int next_ = 0;
    QByteArray bytes_;
};

class VerifyMemoryJob : public Job {
    Q_OBJECT
  public:
    using Pieces = std::vector<std::pair<int, QByteArray>>; // address, bytes written there
    VerifyMemoryJob(Link& link, Host& host, Pieces pieces, QString caption,
                    QObject* parent = nullptr);

    // After the job: whether the memory could be read, and the first difference if any.
    bool readFailed() const { return readFailed_; }
    const QString& difference() const { return difference_; }

  protected:
    void begin() override;

  private:
    Link& link_;
    Host& host_;
    Pieces pieces_;
    QString caption_;
    bool readFailed_ = false;
    QString difference_;
};

} // namespace quorvel
