#pragma once
// What an upload and a restore share: they write into the unit's session area, read back what
// they wrote, and tell the user how it went.

#include "platform/Host.h"
#include "platform/Job.h"

#include <functional>
#include <vector>

namespace quorvel {

class Link;

class VerifiedWriteJob : public Job {
    Q_OBJECT
  protected:
    // `dataWord` and `operation` name what was written in the texts ("stored", "upload").
    VerifiedWriteJob(Link& link, Host& host, QString dataWord, QString operation,
                     QObject* parent = nullptr);

    using Pieces = std::vector<std::pair<int, QByteArray>>;
    // Reads the pieces back; `matched` goes on when they hold what was written, otherwise the
    // job ends with what went wrong.
    void verify(Pieces pieces, std::function<void()> matched);
    void conclude(Result result, const QString& text, Icon icon);
    // Cancelled once everything was written, before the read-back confirmed it.
    void concludeUnverified();

    Link& link_;
    Host& host_;

  private:
    QString dataWord_;
    QString operation_;
};

} // namespace quorvel
