#pragma once
// The code-memory dump of the window frmUpchuckGB60: reads the unit's memory from 0x2A00 to
// 0xFFFF in 64-byte blocks, one request at a time, and writes the listing to a file (the editor's
// is "GB60upload.QVL" in the application folder). The unit has been put into its "DL2 MODE".
//
// Each block has a time limit: a unit that stops answering ends the dump with a message, and the
// file keeps the blocks received so far, as it does after a Cancel.

#include "link/UnitJob.h"

namespace quorvel {

inline const QString DumpFileName = QStringLiteral("GB60upload.QVL");

enum class DumpOutcome {
    Completed, // every block up to 0xFFC0
    Cancelled, // the window's Cancel, or the window closed
    NoAnswer,  // a block did not come in time, or the link gave up
    FileError, // the listing could not be written
};

class MemoryDumpJob : public UnitJob {
    Q_OBJECT
  public:
    static constexpr int FirstAddress = 0x2A00;
    static constexpr int BlockSize = 64;
    // A block that has not come after this long has been given up on, however the link fares.
    static constexpr float BlockTimeLimit = 5.0f;

    MemoryDumpJob(Link& link, Host& host, QString path, QObject* parent = nullptr);

    const QString& path() const { return path_; }
    DumpOutcome outcome() const { return outcome_; }
    int blocks() const { return blocks_; }
    // text(): what the user is told; empty for Completed and Cancelled.

  protected:
    void begin() override;
    void answered(Ticket ticket, const MessageRecord& message, const UnitReply& reply) override;
    void stoppedByLink(const QString& text) override;
    void cancelRequested() override;
    void ending() override;

  private:
    void requestNext();
    void checkTime();
    void end(DumpOutcome outcome);

    QString path_;
    QString listing_;
    int address_ = FirstAddress;
    int blocks_ = 0;
    float asked_ = 0;
    DumpOutcome outcome_ = DumpOutcome::Completed;
    QMetaObject::Connection tickConnection_;
};

} // namespace quorvel
