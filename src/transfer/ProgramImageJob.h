#pragma once
// Programs an upload image into the unit: the unit goes into its programming mode, for an
// overwrite the table page is erased first, the data blocks go next, each carried out by the unit
// before it counts as stored, and the table entries are written last, so that a table never
// points at data that did not arrive. With verify, the data and the entries are read back and
// compared.

#include "link/MessageRunJob.h"
#include "transfer/UploadBuilder.h"
#include "transfer/VerifiedWriteJob.h"

namespace quorvel {

class ProgramImageJob : public VerifiedWriteJob {
    Q_OBJECT
  public:
    ProgramImageJob(Link& link, Host& host, UploadPlan plan, bool eraseTable, bool verify,
                    QObject* parent = nullptr);

    // Data blocks carried out by the unit so far.
    int blocksStored() const { return blocksStored_; }

  protected:
    void begin() override;

  private:
    void writeTable();
    void verifyData();
    QString storedText() const;
    // The upload ends early; `tableCarried` is how many of the table's messages the unit
    // carried out, or NotInTable when the table had not been begun.
    static constexpr int NotInTable = -1;
    void interrupted(Result result, int tableCarried, const QString& reason);

    UploadPlan plan_;
    bool eraseTable_;
    bool verify_;
    int blocks_ = 0;
    int blocksStored_ = 0;
    bool tableTouched_ = false;
};

} // namespace quorvel
