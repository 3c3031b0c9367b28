#include "link/UnitJob.h"

#include "link/StatusResponse.h"

namespace quorvel {

UnitJob::UnitJob(Link& link, Host& host, QObject* parent) : Job(parent), link_(link), host_(host) {}

void UnitJob::connectLink() {
    if (answeredConnection_) return;
    answeredConnection_ = connect(&link_, &Link::answered, this,
                                  [this](Ticket t, const MessageRecord& m, const UnitReply& r) {
                                      if (!running() || tickets_.erase(t) == 0) return;
                                      answered(t, m, r);
                                  });
    failedConnection_ = connect(&link_, &Link::failed, this,
                                [this](Ticket t, const MessageRecord& m, LinkFailure why) {
                                    if (!running() || tickets_.erase(t) == 0) return;
                                    failed(t, m, why);
                                });
    statusConnection_ = connect(&link_, &Link::statusReceived, this, [this](int status) {
        if (running()) statusReceived(status);
    });
    // A job may wait for what the link asks for on its own (the archive stream); it ends when
    // the link gives up or the port closes, whatever it had outstanding.
    gaveUpConnection_ = connect(&link_, &Link::gaveUp, this, [this] {
        if (running()) stoppedByLink({});
    });
    closedConnection_ = connect(&link_, &Link::portClosed, this, [this] {
        if (running()) stoppedByLink(QStringLiteral("The port was closed."));
    });
}

void UnitJob::listen() {
    connectLink();
}

Ticket UnitJob::send(const MessageRecord& message, const QString& replyLogText) {
    // A job that has ended (cancelled from inside one of its own signals) sends nothing more.
    if (!running()) return 0;
    connectLink();
    const Ticket t = link_.send(message, replyLogText);
    if (t) tickets_.insert(t);
    return t;
}

void UnitJob::failed(Ticket, const MessageRecord&, LinkFailure why) {
    stoppedByLink(why == LinkFailure::PortClosed && !link_.portOpen()
                      ? QStringLiteral("The port was closed.")
                      : QString());
}

void UnitJob::statusReceived(int status) {
    const StatusResponse r = lookupStatusResponse(uint8_t(status));
    if (!r.unitAbort) return;
    // The unit's own words, as the status bar shows them.
    stoppedByLink(r.statusText.isEmpty() ? "The Quorvel unit reported \"" + r.responseText + "\"."
                                         : r.statusText);
}

void UnitJob::stoppedByLink(const QString& text) {
    finish(Result::Failed, text);
}

void UnitJob::ending() {
    // What this job queued and the link has not sent yet must not reach the unit now.
    if (!tickets_.empty()) link_.withdraw(tickets_);
    tickets_.clear();
    for (auto* c : {&answeredConnection_, &failedConnection_, &statusConnection_,
                    &gaveUpConnection_, &closedConnection_}) {
        disconnect(*c);
        *c = {};
    }
}

bool isMessageOkay(const UnitReply& reply) {
    return reply.unchecked() || reply.status() == UnitStatus::MessageOkay;
}

QString unexpectedReplyText(const UnitReply& reply) {
    if (reply.status() < 0)
        return "a message of code 0x" + QString("%1").arg(reply.code, 2, 16, QChar('0')).toUpper();
    return lookupStatusResponse(uint8_t(reply.status())).responseText;
}

} // namespace quorvel
