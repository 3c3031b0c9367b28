#pragma once
// Reads the unit's session address table: the unit is put into its programming mode, then the
// table at 0xEC00 is read block by block until its end mark. The table lists the start of each
// stored session followed by the next free address, and ends with 0xFFFF.

#include "link/UnitJob.h"
#include "transfer/UploadBuilder.h"

#include <array>

namespace quorvel {

struct SessionTable {
    int sessions = -1; // -1 until a table was read that makes sense
    int nextFreeAddress = 0;
    int freeBytes = 0;
    std::array<uint8_t, 512> bytes{}; // the blocks as read, 0xFF beyond them
    bool readable() const { return sessions >= 0; }
    // Where new sessions go: above the stored ones, or at the start of the data area.
    int uploadAddress() const;
};

// What an upload appends to (or overwrites), as the table was read: the stored entries go with
// it, so that an append above a next free address off a 128-byte boundary can write the table
// anew.
UploadTarget uploadTargetFor(const SessionTable& table, bool append);

class SessionTableJob : public UnitJob {
    Q_OBJECT
  public:
    SessionTableJob(Link& link, Host& host, QObject* parent = nullptr);
    // The table once the job is done; not readable when the unit's table made no sense (the
    // user has been told why).
    const SessionTable& table() const { return table_; }

  protected:
    void begin() override;
    void answered(Ticket ticket, const MessageRecord& message, const UnitReply& reply) override;

  private:
    void readBlock(int block);

    SessionTable table_;
    Ticket modeTicket_ = 0;
    int block_ = 0;
};

} // namespace quorvel
