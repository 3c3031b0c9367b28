// The unit's status responses (incoming code 0x40): what the user is shown and what the link
// does next.

#include "link/Link.h"
#include "link/StatusResponse.h"
#include "link/UnitReports.h"

namespace quorvel {

void Link::statusResponse(QString& logText) {
    const auto& d = s_.rx.InData;
    const StatusResponse r = LookupStatusResponse(d[0]);
    logText = "Received Message :" + r.responseText;
    using Action = StatusResponse::Action;

    if (r.action == Action::ProgrammingError) {
        if (!r.boxText.isEmpty()) c_.host.message(r.boxText, Buttons::Ok);
        if (r.emptyQueue) emptyQueue();
        c_.host.status("Quorvel encountered an error during programming" + logText, 3);
    } else {
        if (!r.statusText.isEmpty()) c_.host.status(r.statusText, r.statusSeconds);
        if (r.action == Action::WrongMode) {
            if (hooks.hideTransferPanels) hooks.hideTransferPanels();
            c_.host.message(WrongModeText(s_.LastCommand), Buttons::Ok);
        } else if (!r.boxText.isEmpty()) {
            c_.host.message(r.boxText, Buttons::Ok);
        }
    }

    s_.ReplyState = r.replyState;
    if (r.flowState >= 0) s_.LinkFlowState = r.flowState;
    if (r.unitAbort) s_.UnitAbort = true;

    switch (r.action) {
    case Action::VersionLabels: {
        const VersionInfo v = DecodeVersion(d);
        s_.view.lblAbout[AboutLabel::Os] = v.osLabel;
        s_.view.lblAbout[AboutLabel::Core] = v.coreLabel;
        s_.UnitVersion = v.UnitVersion;
        s_.UnitSerialText = v.UnitSerialText;
        break;
    }
    case Action::WaitBeforeSending:
        s_.WaitUntil = now() + static_cast<float>(d[1] * 256 + d[2]) / 10.0f;
        break;
    case Action::Shutdown:
        // The acknowledge goes out from this same tick's sending step; sending it sets
        // ShutdownPending, and the tick closes the port once its time-out has passed.
        emptyQueue();
        s_.queue.push(ControlMessage(Ctl::AckShutdown));
        s_.ReplyState = Reply::Ready;
        break;
    case Action::TimingReport:
        for (const QString& line : TimingReportLines(d))
            s_.log.line(line);
        break;
    case Action::UploadFinished:
        s_.SessionUploadActive = false;
        break;
    default:
        break;
    }
}

} // namespace quorvel
