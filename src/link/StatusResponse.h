#pragma once
// What the unit's status responses (incoming code 0x40) mean: the text the log adds, what the
// user is shown, and what the link does with the reply.

#include <QString>
#include <cstdint>

namespace quorvel {

// Reply states of the link supervision: the awaited reply came (or none is awaited), a reply is
// awaited, the unit rejected the message (it goes again), reported a fatal error, or cannot
// process commands in its present mode.
enum class ReplyState { Ready, Awaiting, Rejected, Fatal, CannotProcess };

// Status codes the rest of the program acts on.
namespace UnitStatus {
constexpr int OkToSendSegment = 0x1A;
constexpr int VersionData = 0x24;
constexpr int AllSessionDataSent = 0x2E;
constexpr int MessageOkay = 0xA1;
constexpr int WaitBeforeSending = 0xA5;
constexpr int ShuttingDown = 0xA7;
} // namespace UnitStatus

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
    ReplyState replyState = ReplyState::Ready;
    // The unit reports an error or a reset: whatever it was doing for the editor has ended.
    bool unitAbort = false;
    bool emptyQueue = false;
    Action action = Action::None;
};

StatusResponse lookupStatusResponse(uint8_t code);

// The message box for a wrong-mode response, chosen by the last command sent.
QString wrongModeText(uint8_t lastCommand);

} // namespace quorvel
