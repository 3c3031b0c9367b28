// Reading the unit's session table and programming an upload image into it.

#include "transfer/AcknowledgedSender.h"
#include "transfer/FlashMap.h"
#include "transfer/UnitTransfer.h"
#include "transfer/UploadMessages.h"

namespace quorvel {

using namespace flashmap;

namespace {

// The link mode both readSessionTable and programUploadImage ask for first; if the link refuses
// the switch, neither goes any further.
constexpr int ProgrammingMode = 3;

// Formats a value as "0x" and at least four upper-case hex digits, zero-padded, so 27648 gives
// "0x6C00". The prefix is added after toUpper, so its "x" stays lower-case.
QString hex4(int value) {
    return "0x" + QString("%1").arg(value, 4, 16, QChar('0')).toUpper();
}

// The two-digit form, used for single bytes: 255 gives "0xFF".
QString hex2(int value) {
    return "0x" + QString("%1").arg(value, 2, 16, QChar('0')).toUpper();
}

} // namespace

// Progress goes nowhere when no onProgress callback is set. A false `visible` asks the receiver to
// hide the indicator.
void UnitTransfer::progress(const QString& caption, int percent, bool visible) {
    if (onProgress) onProgress(TransferProgress{visible, caption, percent});
}

// Every path out of a transfer ends here, so the progress indicator is always hidden first. An
// empty text shows nothing at all. Done goes to the host's status line with a 5, and any other
// result goes to a message box with the given icon.
StepOutcome UnitTransfer::finish(StepOutcome::Result result, const QString& text, Icon icon) {
    progress({}, 0, false);
    if (!text.isEmpty()) {
        if (result == StepOutcome::Result::Done)
            c_.host.status(text, 5);
        else
            c_.host.message(text, Buttons::Ok, icon);
    }
    return StepOutcome{result, text};
}

// With a sessionCount of 0, or of -1 after a table that could not be read, the link's next free
// address is ignored and data start at SessionDataStart.
int UnitTransfer::nextFreeAddress() const {
    const LinkState& s = c_.link.state();
    return s.sessionCount > 0 ? s.nextFreeAddress : SessionDataStart;
}

// A true result means only that the wait ended while the table read was still wanted. Callers must
// still check sessionCount, which stays -1 when nothing usable arrived.
bool UnitTransfer::readSessionTable() {
    if (!c_.link.sendModeChange(ProgrammingMode)) return false;
    LinkState& s = c_.link.state();
    // Reset before the request so that a count left by an earlier read is never taken for this
    // one.
    s.sessionCount = -1;
    s.linkAbort = false;
    c_.link.requestSessionTable();
    // Cleared so that a stop or cancel left over from an earlier wait does not end this one at
    // once.
    c_.wait.stopRequested = false;
    c_.wait.cancelRequested = false;
    // No time limit of its own: a silent unit makes the link give up, which ends the wait.
    while (s.readingSessionTable) {
        // A user give-up, a link abort and a closed port all end the wait. readingSessionTable is
        // cleared so that a later read does not start out believing a read is still running.
        if (c_.wait.shouldGiveUp() || s.linkAbort || !c_.link.portOpen()) {
            s.readingSessionTable = false;
            return false;
        }
        c_.host.yield();
    }
    // A table that could not be made sense of leaves sessionCount at -1; the link has said why.
    return true;
}

// Reads one span covering every piece, widened to whole messages, and compares it byte by byte.
// With 64-byte messages, a single piece at 100 of 30 bytes reads 64 to 192. The first mismatch is
// returned as text.
std::optional<QString> UnitTransfer::verifyMemory(const MemoryPieces& pieces, bool* readFailed) {
    *readFailed = false;
    // No pieces means nothing to compare. This returns no difference with readFailed left false,
    // which callers take as a match.
    if (pieces.empty()) return std::nullopt;
    int start = pieces.front().first;
    int end = start;
    for (const auto& [address, bytes] : pieces) {
        start = std::min(start, address);
        end = std::max(end, address + int(bytes.size()));
    }
    start = start / MessageDataBytes * MessageDataBytes;
    end = roundUp(end, MessageDataBytes);
    MemoryReader reader(c_.link, c_.host, c_.wait);
    const auto read = reader.read(start, end - start);
    // A failed read and a full match both return nothing, so readFailed is the only way a caller
    // can tell them apart.
    if (!read) {
        *readFailed = true;
        return std::nullopt;
    }
    for (const auto& [address, expected] : pieces) {
        // Offsets are measured from the widened start, not from the piece's own address.
        const QByteArray got = read->mid(address - start, expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            if (got[i] != expected[i])
                return "Verification failed: the byte at " + hex4(address + int(i)) + " reads " +
                       hex2(uint8_t(got[i])) + " where " + hex2(uint8_t(expected[i])) +
                       " was stored.";
    }
    return std::nullopt;
}

// Sends the optional table erase, then every data block, waits for all of them to be acknowledged,
// then writes the table and waits again. Only after that does it optionally read back the image
// and then the table.
StepOutcome UnitTransfer::programUploadImage(const UploadPlan& plan, bool eraseTable, bool verify) {
    using Result = StepOutcome::Result;
    // An empty text makes finish show nothing, so a refused mode change ends the upload silently.
    if (!c_.link.sendModeChange(ProgrammingMode)) return finish(Result::Cancelled, {}, Icon::None);
    const UploadMessages messages = uploadMessages(plan, eraseTable);
    const int blocks = int(messages.blocks.size());
    AcknowledgedSender sender(c_.link, c_.host, c_.wait);
    sender.start();
    progress("Programming data.", 0);

    // Where each block's last message stands in the run, to tell how far the unit got.
    std::vector<int> blockEnds;
    // Counts every message handed to the sender, including the table erase, so that blockEnds is
    // measured on the same scale as sender.acknowledged().
    int queued = 0;
    // Counts the leading blocks whose last message has been answered. For example, with one erase
    // message and blocks of 3, 2 and 3 messages, blockEnds is {4, 6, 9}. Seven answers then mean 2
    // blocks are stored.
    auto blocksStored = [&] {
        const int answered = sender.acknowledged();
        int stored = 0;
        while (stored < blocks && stored < int(blockEnds.size()) && blockEnds[stored] <= answered)
            ++stored;
        return stored;
    };
    // Only a sender failure of Cancelled gives Cancelled; any other failure is reported as Failed.
    // `duringTable` picks the table warning over the block count.
    auto interrupted = [&](bool duringTable) {
        const Result result = sender.failure() == AcknowledgedSender::Failure::Cancelled
                                  ? Result::Cancelled
                                  : Result::Failed;
        if (duringTable)
            return finish(result,
                          "The upload stopped while the session table was written.\n"
                          "The unit's session table may be incomplete.",
                          Icon::Warning);
        const int stored = blocksStored();
        QString text = "The upload stopped after " + QString::number(stored) + " of " +
                       QString::number(blocks) + " blocks were stored";
        if (stored > 0)
            text += " (up to " + hex4(plan.uploadStart + stored * UploadBlockSize) + ")";
        text += ".\n";
        if (!eraseTable)
            text += "The session table was not changed: the sessions stored before are still "
                    "there.";
        else if (sender.acknowledged() >= 1)
            text += "The session table is empty: the unit holds no sessions now.";
        else
            text += "Nothing in the unit was changed.";
        return finish(result, text, Icon::Warning);
    };

    for (const MessageRecord& m : messages.eraseTable) {
        if (!sender.send(m)) return interrupted(false);
        ++queued;
    }
    for (int b = 0; b < blocks; ++b) {
        queued += int(messages.blocks[size_t(b)].size());
        // Recorded before the block is sent, so that blocksStored can count the block as soon as
        // its last message is answered.
        blockEnds.push_back(queued);
        for (const MessageRecord& m : messages.blocks[size_t(b)])
            if (!sender.send(m)) return interrupted(false);
        // max(1, blocks) keeps an empty image from dividing by zero.
        progress("Programming data.", 100 * blocksStored() / std::max(1, blocks));
    }
    // Every block must be acknowledged before the table is sent, so that the table never names
    // data the unit has not stored.
    if (!sender.drain()) return interrupted(false);

    // Only now that every block is in does the table point at them.
    progress("Programming data.", 100);
    for (const MessageRecord& m : messages.table)
        if (!sender.send(m)) return interrupted(true);
    if (!sender.drain()) return interrupted(true);

    if (verify) {
        progress("Verifying data.", 100);
        bool readFailed = false;
        // The image is compared with its padded form because the 0xFF padding is written too. The
        // table is checked only after the image matched and was read.
        auto difference = verifyMemory({{plan.uploadStart, plan.paddedImage()}}, &readFailed);
        if (!difference && !readFailed)
            difference = verifyMemory({{plan.tableAddress, tableEntryBytes(plan.tableEntries)}},
                                      &readFailed);
        if (readFailed)
            return finish(Result::Failed,
                          "The stored data could not be read back for verification.\n"
                          "The upload is not confirmed.",
                          Icon::Warning);
        if (difference)
            return finish(Result::Failed, *difference + "\nThe upload did not succeed.",
                          Icon::Warning);
    }
    const QString stored =
        QString::number(plan.newSessions()) + (plan.newSessions() == 1 ? " session" : " sessions");
    return finish(Result::Done,
                  stored + " stored in the Quorvel unit" + (verify ? " and verified." : "."),
                  Icon::None);
}

} // namespace quorvel
