#pragma once
// A job that talks to the unit: it sends its messages through the link and hears of its own
// exchanges only (by their tickets). The link giving up, the port closing or the unit reporting
// an error ends it; what it had queued and not yet sent is taken back when it ends, so nothing of
// a cancelled job reaches the unit afterwards.

#include "link/Link.h"
#include "platform/Job.h"

#include <set>

namespace quorvel {

class UnitJob : public Job {
    Q_OBJECT
  public:
    UnitJob(Link& link, Host& host, QObject* parent = nullptr);

  protected:
    // Hears of the link from now on (sending does this too).
    void listen();
    // Sends a message of this job; 0 when the port is closed or the job has ended (nothing was
    // sent).
    Ticket send(const MessageRecord& message, const QString& replyLogText = {});
    // A message sent for this job by the link's own sender (STOP SESSION) counts as its own.
    void track(Ticket ticket) {
        listen();
        if (ticket) tickets_.insert(ticket);
    }
    // Messages of this job sent and not yet answered.
    int outstanding() const { return int(tickets_.size()); }

    // The unit answered one of this job's messages.
    virtual void answered(Ticket ticket, const MessageRecord& message, const UnitReply& reply) = 0;
    // One of this job's messages went unanswered. The default ends the job as Failed (the link
    // has told the user why, or the user took the message back).
    virtual void failed(Ticket ticket, const MessageRecord& message, LinkFailure why);
    // A status report from the unit, whatever it answers. The default ends the job when the
    // report says the unit stopped doing what it was asked (a reset, an error).
    virtual void statusReceived(int status);
    // The job ends because the unit or the link stopped it; `text` says so (empty: already said).
    virtual void stoppedByLink(const QString& text);

    void ending() override;

    Link& link_;
    Host& host_;

  private:
    void connectLink();

    std::set<Ticket> tickets_;
    QMetaObject::Connection answeredConnection_, failedConnection_, statusConnection_,
        gaveUpConnection_, closedConnection_;
};

// True when the reply says the message was carried out ("Sent message okay").
bool isMessageOkay(const UnitReply& reply);

// What a reply that is not the one a job waits for says, in the link log's words.
QString unexpectedReplyText(const UnitReply& reply);

} // namespace quorvel
