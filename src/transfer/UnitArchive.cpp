// Archiving the unit's sessions to a file and restoring an archive into the unit.

#include "link/LinkTime.h"
#include "link/StatusResponse.h"
#include "platform/LocalFile.h"
#include "session/SessionFiles.h"
#include "transfer/AcknowledgedSender.h"
#include "transfer/FlashMap.h"
#include "transfer/RestorePlan.h"
#include "transfer/UnitTransfer.h"

#include <QBuffer>

namespace quorvel {

using namespace flashmap;

namespace {

// Seconds the whole archive may take, counted from the read request; the failure message repeats
// the figure.
constexpr float ArchiveTimeLimit = 90.0f;
constexpr int ProgrammingMode = 3;

} // namespace

StepOutcome UnitTransfer::archiveUnitSessions(const QString& path) {
    using Result = StepOutcome::Result;
    LinkState& s = c_.link.state();
    const int sessions = s.sessionCount;
    const int nextFree = s.nextFreeAddress;
    // Refused without touching the unit unless the table held in the link's state has at least one
    // session and a next free address inside the data area, below the table.
    if (sessions <= 0 || nextFree < SessionDataStart || nextFree >= SessionTableAddress)
        return finish(Result::Failed,
                      "The unit's session table gives no data to archive.\nNo archive was written.",
                      Icon::Warning);
    // A refused mode change ends as Cancelled with an empty text.
    if (!c_.link.sendModeChange(ProgrammingMode)) return finish(Result::Cancelled, {}, Icon::None);

    Archive archive;
    archive.sessions = sessions;
    // Copies the entries up to the next free address, two bytes per session plus two: for 3
    // sessions, 8 bytes.
    for (int i = 0; i < 2 * sessions + 2; ++i)
        archive.table.append(char(s.sessionTableBuffer[size_t(i)]));

    // The link writes each block the unit sends as an archive line; they are gathered here and
    // checked before anything reaches the user's file.
    QBuffer lines;
    lines.open(QIODevice::WriteOnly);
    c_.link.archiveFile = &lines;
    // Its destructor runs on every return below, so the link keeps no pointer to the local buffer
    // and the upload flag is cleared however the loop ends.
    struct Detach {
        Link& link;
        ~Detach() {
            link.archiveFile = nullptr;
            link.state().sessionUploadActive = false;
        }
    } detach{c_.link};

    // Abort flags left from earlier steps are cleared first, or the loop would stop at once.
    s.linkAbort = false;
    s.unitAbort = false;
    s.sessionUploadActive = true;
    c_.link.queue(addressMessage(CommandCode::ReadSessionData, nextFree));
    const float started = c_.host.timeOfDay();
    // Rounded up: a data span of two full blocks and a few bytes expects three blocks.
    const int expectedBlocks =
        (nextFree - SessionDataStart + MessageDataBytes - 1) / MessageDataBytes;
    progress("Archiving sessions.", 0);
    // The unit sends block after block, each asked for by the link, and ends with "all session
    // data has been sent"; the link is idle only once that has come.
    for (;;) {
        // Ends only when the queue is empty, no reply is pending and the link has cleared
        // sessionUploadActive.
        const bool idle = s.queue.empty() && s.replyState == Reply::Ready;
        if (idle && !s.sessionUploadActive) break;
        // Checked in turn: the user's cancel, then the link's state, then the time limit.
        if (c_.wait.shouldGiveUp())
            return finish(Result::Cancelled, "The archive was cancelled.\nNo archive was written.",
                          Icon::Warning);
        if (s.linkAbort || s.unitAbort || !c_.link.portOpen())
            return finish(Result::Failed,
                          "The archive stopped: the unit no longer answers.\nNo archive was "
                          "written.",
                          Icon::Warning);
        if (secondsSince(c_.host.timeOfDay(), started) > ArchiveTimeLimit)
            return finish(Result::Failed,
                          "The archive did not finish within 90 seconds.\nNo archive was "
                          "written.",
                          Icon::Warning);
        // Each block arrives as one line, so the newline count gives the progress; it is capped at
        // expectedBlocks, and max(1, ...) keeps an empty span from dividing by zero.
        const int received = int(lines.data().count('\n'));
        progress("Archiving sessions.",
                 100 * std::min(received, expectedBlocks) / std::max(1, expectedBlocks));
        c_.host.yield();
    }

    archive.blocks = parseArchiveBlockLines(lines.data());
    // The blocks are checked against nextFree before the file is written, so a failed check leaves
    // the user's file untouched.
    if (const auto problem = checkArchiveBlocks(archive.blocks, nextFree))
        return finish(Result::Failed, *problem, Icon::Warning);
    QString error;
    if (!writeFileAtomically(path, archiveFileBytes(archive), &error))
        return finish(Result::Failed, "The archive could not be written.\n" + path + "\n" + error,
                      Icon::Warning);
    return finish(Result::Done, QString::number(sessions) + " sessions archived to " + path + ".",
                  Icon::None);
}

StepOutcome UnitTransfer::restoreArchive(const Archive& archive) {
    using Result = StepOutcome::Result;
    if (!c_.link.sendModeChange(ProgrammingMode)) return finish(Result::Cancelled, {}, Icon::None);
    const std::vector<MessageRecord> messages = restoreMessages(archive);
    AcknowledgedSender sender(c_.link, c_.host, c_.wait);
    sender.start();
    progress("Restoring sessions.", 0);
    const int total = int(messages.size());
    // Cancelled only when the sender reports a cancel; every other failure is Failed.
    auto stopped = [&] {
        const Result result = sender.failure() == AcknowledgedSender::Failure::Cancelled
                                  ? Result::Cancelled
                                  : Result::Failed;
        const int answered = sender.acknowledged();
        QString text = "The restore stopped after " + QString::number(answered) + " of " +
                       QString::number(total) + " messages were answered.\n";
        // The text tells the user that the table is empty once any message was answered, and that
        // nothing changed when none was.
        text += answered >= 1 ? "The session table is empty: the unit holds no sessions now."
                              : "Nothing in the unit was changed.";
        return finish(result, text, Icon::Warning);
    };
    for (const MessageRecord& m : messages) {
        if (!sender.send(m)) return stopped();
        progress("Restoring sessions.", 100 * sender.acknowledged() / std::max(1, total));
    }
    if (!sender.drain()) return stopped();

    progress("Verifying data.", 100);
    bool readFailed = false;
    MemoryPieces data;
    for (const ArchiveBlock& block : archive.blocks)
        data.push_back({block.address, block.data});
    // The data blocks are compared first; the table bytes only when they matched and were read
    // back.
    std::optional<QString> difference = verifyMemory(data, &readFailed);
    if (!difference && !readFailed)
        difference = verifyMemory({{SessionTableAddress, restoreTableBytes(archive)}}, &readFailed);
    // A failed read-back is reported ahead of any difference.
    if (readFailed)
        return finish(Result::Failed,
                      "The restored data could not be read back for verification.\n"
                      "The restore is not confirmed.",
                      Icon::Warning);
    if (difference)
        return finish(Result::Failed, *difference + "\nThe restore did not succeed.",
                      Icon::Warning);
    return finish(Result::Done,
                  QString::number(archive.sessions) + " sessions restored and verified.",
                  Icon::None);
}

} // namespace quorvel
