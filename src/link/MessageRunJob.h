#pragma once
// Sends a run of messages, one after another, each carried out by the unit ("Sent message okay")
// before the next goes: an upload's blocks, a restore, an operating-code update, a settings
// store. The next message is handed to the link the moment the reply to the one before it is
// in, so the line never idles; a reply that is not "okay" stops the run there.
//
// Cancel lets the message on the wire be answered (it counts when it was carried out) and sends
// nothing more.

#include "link/UnitJob.h"

#include <vector>

namespace quorvel {

class MessageRunJob : public UnitJob {
    Q_OBJECT
  public:
    MessageRunJob(Link& link, Host& host, std::vector<MessageRecord> messages,
                  QObject* parent = nullptr);

    int total() const { return int(messages_.size()); }
    // Messages the unit has carried out.
    int carriedOut() const { return carriedOut_; }
    // text(): why the run stopped early, on one line (the unit's own words), or empty when the
    // link (which has told the user) or a Cancel stopped it.

  signals:
    // Message `index` of the run goes to the link now.
    void sending(int index, const MessageRecord& message);
    void carried(int carriedOut);

  protected:
    void begin() override;
    void answered(Ticket ticket, const MessageRecord& message, const UnitReply& reply) override;
    void cancelRequested() override;

  private:
    void sendNext();

    std::vector<MessageRecord> messages_;
    int next_ = 0;
    int carriedOut_ = 0;
};

} // namespace quorvel
