#pragma once
// Reading the unit's memory back: MemoryReadJob reads a range in 64-byte memory reads, one after
// another; VerifyMemoryJob reads where some pieces were written, one sweep over each stretch of
// them, with one progress over all, and names the first byte that differs.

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
    // The read is one part of a longer one: its progress counts `before` blocks already read of
    // `total`.
    void setProgressSpan(int before, int total) {
        blocksBefore_ = before;
        blocksTotal_ = total;
    }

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
    int blocksBefore_ = 0;
    int blocksTotal_ = 0; // 0: this read alone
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
    void readRange(size_t index, int blocksBefore);
    void compare();

    Link& link_;
    Host& host_;
    Pieces pieces_;
    QString caption_;
    std::vector<std::pair<int, int>> ranges_; // start and end of each stretch to read
    int blocksTotal_ = 0;
    Pieces memory_; // each stretch as read
    bool readFailed_ = false;
    QString difference_;
};

} // namespace quorvel
