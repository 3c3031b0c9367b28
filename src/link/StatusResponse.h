#pragma once
// What the unit's status responses (incoming code 0x40) mean: the text the log adds, what the
// user is shown, and what the link does with the reply.

#include <QString>
#include <cstdint>

namespace quorvel {

// Reply states of the link supervision.
namespace Reply {
constexpr int Ready = 2;
constexpr int Awaiting = 3;
constexpr int Rejected = 4;
constexpr int Fatal = 5;
constexpr int CannotProcess = 6;
} // namespace Reply

// Flow states the long senders wait on.
namespace Flow {
constexpr int Normal = 2;
constexpr int Waiting = 6;
constexpr int OkToSend = 7;
constexpr int WaitOver = 8;
constexpr int Failed = 10;
} // namespace Flow

struct StatusResponse {
    enum class Action {
        None,
        VersionLabels,
        WaitBeforeSending,
        Shutdown,
        WrongMode,
        TimingReport,
        UploadFinished,
        ProgrammingError,
    };

    QString responseText; // follows "Received Message :" in the log
    QString statusText;   // shown in the status bar when not empty
    double statusSeconds = 3;
    QString boxText; // a message box when not empty
    int replyState = Reply::Ready;
    int flowState = -1; // -1 leaves the flow state alone
    bool unitAbort = false;
    bool emptyQueue = false;
    Action action = Action::None;
};

StatusResponse lookupStatusResponse(uint8_t code);

// The message box for a wrong-mode response, chosen by the last command sent.
QString wrongModeText(uint8_t lastCommand);

} // namespace quorvel
