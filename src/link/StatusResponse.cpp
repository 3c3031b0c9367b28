/*
 * Maps each status byte from the unit to a StatusResponse and builds the wrong-mode box text.
 * Small helpers compose each entry: ready gives only log text with the defaults (Ready state, no
 * action, three seconds), withStatus adds a status-bar line, aborting marks that the unit dropped
 * its work, and programmingError and osFailure bundle repeated patterns. Link::statusResponse acts
 * on the result, and UnitJob::statusReceived ends a running job when unitAbort is set.
 */
#include "link/StatusResponse.h"

namespace quorvel {

namespace {

using Action = StatusResponse::Action;

StatusResponse ready(QString text) {
    StatusResponse r;
    r.responseText = std::move(text);
    return r;
}

StatusResponse withStatus(StatusResponse r, QString status, double seconds = 3) {
    r.statusText = std::move(status);
    r.statusSeconds = seconds;
    return r;
}

// UnitJob::statusReceived tests unitAbort; the job stops with statusText, or with responseText
// quoted when there is no status line.
StatusResponse aborting(StatusResponse r) {
    r.unitAbort = true;
    return r;
}

// Fatal with the ProgrammingError action, so Link::statusResponse shows the box when it is not
// empty and puts its own programming-error line in the status bar instead of statusText.
StatusResponse programmingError(QString text, QString box = {}) {
    StatusResponse r;
    r.responseText = std::move(text);
    r.boxText = std::move(box);
    r.replyState = ReplyState::Fatal;
    r.action = Action::ProgrammingError;
    return r;
}

StatusResponse osFailure(QString text, QString status, QString box) {
    StatusResponse r = aborting(withStatus(ready(std::move(text)), std::move(status), 5));
    r.boxText = std::move(box);
    return r;
}

} // namespace

StatusResponse lookupStatusResponse(uint8_t code) {
    switch (code) {
    case 0x00:
        // With no status line, a job stopped by this reads: The Quorvel unit reported "Quorvel
        // reset : unknown cause".
        return aborting(ready("Quorvel reset : unknown cause"));
    case 0x1A:
        return ready("OK to send segment data");
    case 0x21:
        return ready("received <resp_iHEREu>");
    case 0x24: {
        StatusResponse r = ready("received Version data");
        r.action = Action::VersionLabels;
        return r;
    }
    case 0x25:
        return withStatus(ready("DAS structural error"),
                          "Quorvel encountered a DAS structural error.");
    case 0x26:
        return withStatus(ready("DAS content error"), "Quorvel encountered a DAS content error.");
    case 0x27:
        return withStatus(ready("DAS checksum error"),
                          "Quorvel encountered a DAS check sum error.");
    case 0x28:
        return withStatus(ready("DAS message OK"), "Quorvel successfully processed DAS message.");
    case 0x29:
        return ready("received session header data");
    case 0x2E: {
        StatusResponse r = ready("All session data has been sent");
        r.action = Action::UploadFinished;
        return r;
    }
    case 0x2F:
        return withStatus(ready("SCI2 module error"), "Quorvel encountered a SCI2 module error.",
                          0.5);
    case 0x30: {
        // There is no text of its own, so the log line stays bare and Link writes the timing
        // report lines from the data bytes.
        StatusResponse r = ready("");
        r.action = Action::TimingReport;
        return r;
    }
    case 0xA0: {
        StatusResponse r =
            withStatus(ready("Sent message rejected"), "Quorvel found errors in message");
        // Rejected means the message goes again.
        r.replyState = ReplyState::Rejected;
        return r;
    }
    case 0xA1:
        return ready("Sent message okay");
    case 0xA2:
        return programmingError("Programming Error... failure to program byte");
    case 0xA3: {
        StatusResponse r = aborting(ready("SCI overun"));
        r.replyState = ReplyState::Fatal;
        return r;
    }
    case 0xA5: {
        // Link puts the pending message off for (d[1] * 256 + d[2]) / 10 seconds; for example,
        // 0x00 and 0x1E give 3 seconds.
        StatusResponse r = ready("wait before sending");
        r.action = Action::WaitBeforeSending;
        return r;
    }
    case 0xA6: {
        StatusResponse r = aborting(withStatus(ready("Quorvel can't process last message"),
                                               "Quorvel can't process command ... check mode."));
        r.boxText = "The Quorvel unit can not process command.\n"
                    "Check to make sure it is not in mode < dL1 >";
        return r;
    }
    case 0xA7: {
        StatusResponse r =
            aborting(withStatus(ready("Quorvel is shutting down"), "Quorvel is shutting down.", 5));
        // Link fails everything queued and queues the shutdown acknowledge in reply.
        r.action = Action::Shutdown;
        return r;
    }
    case 0xA8: {
        StatusResponse r =
            aborting(withStatus(ready("Quorvel is in wrong mode"),
                                "Quorvel is in the wrong mode and can not process command"));
        r.replyState = ReplyState::CannotProcess;
        // Link emits wrongMode and shows wrongModeText for the last command instead of a fixed
        // box.
        r.action = Action::WrongMode;
        return r;
    }
    case 0xA9: {
        // responseText is empty, so a job this stops reports the status line.
        StatusResponse r = aborting(withStatus(ready(""), "Quorvel could not program DAC32."));
        r.replyState = ReplyState::CannotProcess;
        return r;
    }
    case 0xAA: {
        StatusResponse r = programmingError("Programming Error...x5 failure",
                                            "Quorvel Programming error AREA NOT ERASED");
        // This is the only programming error that also fails every queued message.
        r.emptyQueue = true;
        return r;
    }
    case 0xAB:
        return programmingError("Programming Error...Erase page failure",
                                "Quorvel Programming error ERASE PAGE failure");
    case 0xAC:
        return programmingError("Programming Error...Address rejected",
                                "Quorvel Programming error ADDRESS REJECTED");
    case 0xC0:
        return aborting(withStatus(ready("Quorvel reset : switch down upon reset"),
                                   "Quorvel is in the 'locked dL1 mode'", 5));
    case 0xCD:
        return osFailure("Quorvel COP timeout", "Quorvel COP timed out",
                         "The Quorvel unit has encountered a COP timeout.\n"
                         "Try reloading OS code.");
    default:
        break;
    }
    // A switch has no ranges, so codes 0xC1 to 0xCC are matched here; 0xC0 and 0xCD have their own
    // cases above.
    if (code >= 0xC1 && code <= 0xCC)
        return osFailure("Quorvel OS failure", "Quorvel OS failure",
                         "The Quorvel unit has encountered a serious error.\n"
                         "Try reloading OS code.");
    // Any other code is fatal and ends a running job.
    StatusResponse r = aborting(ready("Unknown message"));
    r.replyState = ReplyState::Fatal;
    return r;
}

// For example, 0x34 gives "Use the dL1 mode to program Quorvel OS" after the first line; 0x30
// takes the plural joiner, giving "Use the PC or dAS modes to adjust segment data."; an unlisted
// command gives "Use the --- mode to run the unspecified command".
QString wrongModeText(uint8_t lastCommand) {
    QString mode = "---";
    QString joiner = " to ";
    QString action = "run the unspecified command";
    switch (lastCommand) {
    case 0x30:
    case 0x31:
    case 0x42:
        mode = "PC or dAS";
        joiner = "s to ";
        action = "adjust segment data.";
        break;
    case 0x34:
    case 0x36:
        mode = "dL1";
        action = "program Quorvel OS";
        break;
    case 0x3A:
    case 0x3B:
    case 0x3C:
    case 0x3D:
        mode = "PC or dL2";
        joiner = "s to ";
        action = "program or read session flash memeory";
        break;
    case 0x43:
        mode = "DAS";
        action = "send DAS Header";
        break;
    default:
        break;
    }
    return "The Quorvel unit is not set to the proper mode.\nUse the " + mode + " mode" + joiner +
           action;
}

} // namespace quorvel
