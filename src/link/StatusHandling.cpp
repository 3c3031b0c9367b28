// The unit's status responses (incoming code 0x40): what the user is shown and what the link
// does next.

#include "link/Link.h"
#include "link/StatusResponse.h"
#include "link/UnitReports.h"

namespace quorvel {

void Link::statusResponse(QString& logText) {
    const auto& d = s_.rx.data;
    const StatusResponse r = lookupStatusResponse(d[0]);
    logText = "Received Message :" + r.responseText;
    using Action = StatusResponse::Action;

    if (r.action == Action::ProgrammingError) {
        if (!r.boxText.isEmpty()) tellUser(r.boxText);
        if (r.emptyQueue) failQueued(LinkFailure::ProgrammingError);
        c_.host.status("Quorvel encountered an error during programming" + logText, 3);
    } else {
        if (!r.statusText.isEmpty()) c_.host.status(r.statusText, r.statusSeconds);
        if (r.action == Action::WrongMode) {
            emit wrongMode();
            tellUser(wrongModeText(s_.lastCommand));
        } else if (!r.boxText.isEmpty()) {
            tellUser(r.boxText);
        }
    }

    s_.replyState = r.replyState;
    switch (r.action) {
    case Action::VersionLabels: {
        const VersionInfo v = decodeVersion(d);
        s_.view.aboutTexts[AboutLabel::Os] = v.osLabel;
        s_.view.aboutTexts[AboutLabel::Core] = v.coreLabel;
        s_.unitVersion = v.unitVersion;
        s_.unitSerialText = v.unitSerialText;
        emit versionReceived();
        break;
    }
    case Action::WaitBeforeSending:
        // The message is put off, not answered: it goes again once the unit's time is up.
        if (s_.sent.ticket) {
            s_.waitingForUnit = true;
            s_.waitUntil = now() + static_cast<float>(d[1] * 256 + d[2]) / 10.0f;
        }
        break;
    case Action::Shutdown:
        // The acknowledge goes out from this same round's sending step; sending it sets
        // shutdownPending, and the tick closes the port once its time-out has passed.
        failQueued(LinkFailure::Discarded);
        s_.queue.push({controlMessage(ControlSubCode::AckShutdown), nextTicket(), {}});
        s_.replyState = ReplyState::Ready;
        break;
    case Action::TimingReport:
        for (const QString& line : timingReportLines(d))
            s_.log.line(line);
        break;
    default:
        break;
    }
    emit statusReceived(d[0]);
}

} // namespace quorvel
