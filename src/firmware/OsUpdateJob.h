#pragma once
// Sends a checked code-update file to the unit: its session is stopped, it is put into its
// "DL1 MODE", and each line of the file goes as one message, carried out by the unit before the
// next. No keep-alive probe goes between the lines while the unit takes its code. Cancel ends
// the update after the line on the wire.

#include "firmware/CodeUpdateFile.h"
#include "link/UnitJob.h"

namespace quorvel {

class OsUpdateJob : public UnitJob {
    Q_OBJECT
  public:
    OsUpdateJob(Link& link, Host& host, CodeUpdateFile file, QString path,
                QObject* parent = nullptr);

    int linesAcknowledged() const { return linesAcknowledged_; }
    int lineCount() const { return int(file_.lines.size()); }

  protected:
    void begin() override;
    void answered(Ticket ticket, const MessageRecord& message, const UnitReply& reply) override;
    void stoppedByLink(const QString& text) override;
    void ending() override;

  private:
    void sendLines();
    void logLine(const CodeUpdateFile::Line& line);
    void showProgress();
    void conclude(Result result);

    CodeUpdateFile file_;
    QString path_;
    Ticket stopTicket_ = 0;
    int linesAcknowledged_ = 0;
    int percent_ = -1;
};

} // namespace quorvel
