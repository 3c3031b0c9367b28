#pragma once
// Saves the unit's sessions to an archive file: the unit streams its data area block by block
// (the link asks for each next one) and ends with "all session data has been sent". The file is
// written only when every block arrived, in order, within 90 seconds.

#include "link/UnitJob.h"
#include "transfer/ArchiveFile.h"
#include "transfer/SessionTableJob.h"

namespace quorvel {

class ArchiveJob : public UnitJob {
    Q_OBJECT
  public:
    // `table`: the unit's table as just read.
    ArchiveJob(Link& link, Host& host, const SessionTable& table, QString path,
               QObject* parent = nullptr);

  protected:
    void begin() override;
    void answered(Ticket, const MessageRecord&, const UnitReply&) override {}
    void statusReceived(int status) override;
    void stoppedByLink(const QString& text) override;
    void cancelRequested() override;
    void ending() override;

  private:
    void checkTime();
    void writeArchive();
    void conclude(Result result, const QString& text, Icon icon);

    SessionTable table_;
    QString path_;
    std::vector<ArchiveBlock> blocks_;
    int expectedBlocks_ = 0;
    float started_ = 0;
    QMetaObject::Connection dataConnection_, tickConnection_;
};

} // namespace quorvel
