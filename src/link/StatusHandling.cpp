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
        if (!r.boxText.isEmpty()) tellUser(r.boxText, Buttons::Ok);
        if (r.emptyQueue) emptyQueue();
        c_.host.status("Quorvel encountered an error during programming" + logText, 3);
    } else {
        if (!r.statusText.isEmpty()) c_.host.status(r.statusText, r.statusSeconds);
        if (r.action == Action::WrongMode) {
            if (hooks.hideTransferPanels) hooks.hideTransferPanels();
            tellUser(wrongModeText(s_.lastCommand), Buttons::Ok);
        } else if (!r.boxText.isEmpty()) {
            tellUser(r.boxText, Buttons::Ok);
        }
    }

    s_.replyState = r.replyState;
    if (r.flowState >= 0) s_.linkFlowState = r.flowState;
    if (r.unitAbort) s_.unitAbort = true;

    switch (r.action) {
    case Action::VersionLabels: {
        const VersionInfo v = decodeVersion(d);
        s_.view.aboutTexts[AboutLabel::Os] = v.osLabel;
        s_.view.aboutTexts[AboutLabel::Core] = v.coreLabel;
        s_.unitVersion = v.unitVersion;
        s_.unitSerialText = v.unitSerialText;
        break;
    }
    case Action::WaitBeforeSending:
        s_.waitUntil = now() + static_cast<float>(d[1] * 256 + d[2]) / 10.0f;
        break;
    case Action::Shutdown:
        // The acknowledge goes out from this same tick's sending step; sending it sets
        // shutdownPending, and the tick closes the port once its time-out has passed.
        emptyQueue();
        s_.queue.push(controlMessage(ControlSubCode::AckShutdown));
        s_.replyState = Reply::Ready;
        break;
    case Action::TimingReport:
        for (const QString& line : timingReportLines(d))
            s_.log.line(line);
        break;
    case Action::UploadFinished:
        s_.sessionUploadActive = false;
        break;
    default:
        break;
    }
}

} // namespace quorvel
