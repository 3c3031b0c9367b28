// quorvel-cli id --port PATH TEXT: tells the unit a session's ID with the 0x43 message, as the
// "DAS header generator" panel's "Send" does in the editor.

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/UnitConnection.h"
#include "diagnostics/SessionId.h"
#include "link/ExchangeJob.h"
#include "link/StatusResponse.h"
#include "platform/ScriptedHost.h"

namespace quorvel::cli {

namespace {

const QString DasErrorPrefix = "Quorvel encountered a DAS";
constexpr int DasMessageOk = 0x28;

int run(Invocation& call) {
    // The editor asks whether an out-of-range session number may become 0; here it may not.
    ScriptedHost rangeQuestion;
    rangeQuestion.answers.push_back(Answer::Cancel);
    const auto id = sessionIdOf(call.positional()[0], rangeQuestion);
    if (!id) return call.refuse("Session number not in range of 0 - 127.");
    if (id->bytes.isEmpty()) return call.usageError("the ID is empty");
    if (id->cut) call.note("the ID was cut to its first 8 characters: " + printable(id->shownText));

    UnitConnection unit(*call.value("port"));
    ExchangeJob send(unit.link(), unit.host(), sessionIdMessage(id->bytes));
    if (!unit.openAndRun(send)) return unit.fail(call);
    // The unit answers an ID it could not take with a status of its own, not a refusal.
    const StatusResponse answer = lookupStatusResponse(uint8_t(send.reply().status()));
    if (answer.statusText.startsWith(DasErrorPrefix) && send.reply().status() != DasMessageOk)
        return call.fail(answer.statusText);
    return 0;
}

} // namespace

CommandSpec idCommand() {
    return {"id",
            "--port PATH TEXT",
            "send a session ID (up to 8 characters; SES0 to SES127 as a session number) to the "
            "unit",
            {portOption()},
            {"port"},
            1,
            1,
            run};
}

} // namespace quorvel::cli
