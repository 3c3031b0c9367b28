#pragma once
// Sends a checked code-update file to the unit: its session is stopped, it is put into its
// "DL1 MODE", and each line of the file goes as one message, carried out by the unit before the
// next. No keep-alive probe goes between the lines while the unit takes its code. Cancel ends
// the update after the line on the wire.
//
// A unit acknowledges each line as it takes it, but that says nothing of what its flash then
// holds. Told what the code memory must read, the update puts the unit into its "DL2 MODE"
// afterwards (as the code-memory dump does) and reads the programmed ranges back; the first byte
// that differs fails the update with its address.

#include "firmware/CodeUpdatePlan.h"
#include "link/UnitJob.h"

#include <optional>

namespace quorvel {

class OsUpdateJob : public UnitJob {
    Q_OBJECT
  public:
    OsUpdateJob(Link& link, Host& host, CodeUpdateFile file, QString path,
                QObject* parent = nullptr);

    // Before start(): read these bytes back once every line is in (nothing to read: no
    // read-back).
    void verifyAfterwards(CodeMemoryPieces expected) { expected_ = std::move(expected); }

    int linesAcknowledged() const { return linesAcknowledged_; }
    int lineCount() const { return int(file_.lines.size()); }
    // Every line was acknowledged and, when asked for, the memory read back as programmed.
    bool verified() const { return verified_; }

  protected:
    void begin() override;
    void answered(Ticket ticket, const MessageRecord& message, const UnitReply& reply) override;
    void stoppedByLink(const QString& text) override;
    void ending() override;

  private:
    void sendLines();
    void logLine(const CodeUpdateFile::Line& line);
    void showProgress();
    void verify();
    void conclude(Result result);
    // Ends the update after the lines went in, with `text` in a warning box.
    void concludeUnconfirmed(Result result, const QString& text);

    CodeUpdateFile file_;
    QString path_;
    Ticket stopTicket_ = 0;
    int linesAcknowledged_ = 0;
    int percent_ = -1;
    std::optional<CodeMemoryPieces> expected_;
    bool verified_ = false;
};

} // namespace quorvel
