/*
 * Sends its one message when started and finishes Done on the first answer, keeping the reply; a
 * closed port stops it at once.
 */
#include "link/ExchangeJob.h"

namespace quorvel {

ExchangeJob::ExchangeJob(Link& link, Host& host, MessageRecord message, QObject* parent)
    : UnitJob(link, host, parent), message_(message) {}

void ExchangeJob::begin() {
    reply_ = {};
    if (!send(message_)) stoppedByLink(QStringLiteral("The port is closed."));
}

void ExchangeJob::answered(Ticket, const MessageRecord&, const UnitReply& reply) {
    reply_ = reply;
    finish(Result::Done);
}

} // namespace quorvel
