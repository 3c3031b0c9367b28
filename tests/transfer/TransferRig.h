#pragma once
// The link rig of the link tests with the transfer jobs on top: a simulated unit on a fake clock,
// opened at 115200 baud and settled, and helpers to lay sessions into its flash.

#include "../link/LinkRig.h"
#include "TransferTestSupport.h"
#include "link/UnitJobSlot.h"
#include "transfer/SessionTableJob.h"

#include <vector>

namespace quorvel::test {

struct SentFrame {
    uint8_t code;
    int address;
};

class TransferRig : public LinkRig {
  public:
    TransferRig();

    // Lays a table with these entries (starts, then the next free address) into the flash, and
    // fills the data below the next free address with a pattern.
    void storeSessions(const std::vector<int>& entries);
    // Frames the unit received since the last call, as code and address.
    std::vector<SentFrame> takeFrames();
    UploadPlan plan(const QStringList& paths, UploadTarget target = {});
    QByteArray flash(int address, int count) const { return unit->flash().read(address, count); }
    // The unit's session table as a table read finds it.
    SessionTable readTable();

    TempAppFolder files;
    CompileBuffer buffer;
    UnitJobSlot slot{host};

  private:
    size_t seen_ = 0;
};

} // namespace quorvel::test
