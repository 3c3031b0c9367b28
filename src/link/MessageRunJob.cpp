/*
 * Sends the stored messages through the link one at a time. Each okay reply from the unit counts
 * one and triggers the next send, until the list ends, a reply fails or a Cancel takes effect.
 */
#include "link/MessageRunJob.h"

namespace quorvel {

MessageRunJob::MessageRunJob(Link& link, Host& host, std::vector<MessageRecord> messages,
                             QObject* parent)
    : UnitJob(link, host, parent), messages_(std::move(messages)) {}

void MessageRunJob::begin() {
    next_ = 0;
    carriedOut_ = 0;
    sendNext();
}

void MessageRunJob::sendNext() {
    // An empty list reaches this at once and ends Done without sending anything.
    if (next_ >= total()) {
        finish(Result::Done);
        return;
    }
    emit sending(next_, messages_[size_t(next_)]);
    if (!send(messages_[size_t(next_)])) {
        stoppedByLink(QStringLiteral("The port is closed."));
        return;
    }
    ++next_;
}

void MessageRunJob::answered(Ticket, const MessageRecord&, const UnitReply& reply) {
    if (!isMessageOkay(reply)) {
        finish(Result::Failed, "The Quorvel unit answered \"" + unexpectedReplyText(reply) +
                                   "\" instead of carrying the message out.");
        return;
    }
    ++carriedOut_;
    emit carried(carriedOut_);
    // This is checked after counting, so a message answered during a Cancel still counts as
    // carried out.
    if (cancelling()) {
        finish(Result::Cancelled);
        return;
    }
    sendNext();
}

void MessageRunJob::cancelRequested() {
    // The message on the wire is answered first; nothing follows it.
    if (outstanding() == 0) finish(Result::Cancelled);
}

} // namespace quorvel
