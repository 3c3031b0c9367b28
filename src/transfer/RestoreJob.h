#pragma once
// Writes an archive back into the unit, every message carried out by the unit, then reads it
// back: the data blocks first, the table last.

#include "link/MessageRunJob.h"
#include "transfer/ArchiveFile.h"
#include "transfer/VerifiedWriteJob.h"

namespace quorvel {

class RestoreJob : public VerifiedWriteJob {
    Q_OBJECT
  public:
    RestoreJob(Link& link, Host& host, Archive archive, QObject* parent = nullptr);

  protected:
    void begin() override;

  private:
    Archive archive_;
};

} // namespace quorvel
