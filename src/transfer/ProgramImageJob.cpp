/*
 * Programs an upload image as two message runs, counting how far the unit got so that an
 * interruption can say what the unit now holds. begin sends the mode change, any table erase and
 * all data blocks in one run, and each carried message may advance blocksStored_. Only when that
 * run is done does writeTable send the table entries, after which verifyData reads back or
 * concludes. interrupted builds its warning from blocksStored_, tableTouched_ and how many table
 * messages went out.
 */
#include "transfer/ProgramImageJob.h"

#include "platform/HexText.h"
#include "transfer/FlashMap.h"
#include "transfer/TransferOutcome.h"
#include "transfer/UploadMessages.h"

namespace quorvel {

using namespace flashmap;

namespace {

const QString ProgrammingCaption = QStringLiteral("Programming data.");

} // namespace

ProgramImageJob::ProgramImageJob(Link& link, Host& host, UploadPlan plan, bool eraseTable,
                                 bool verify, QObject* parent)
    : VerifiedWriteJob(link, host, "stored", "upload", parent), plan_(std::move(plan)),
      eraseTable_(eraseTable), verify_(verify) {}

void ProgramImageJob::begin() {
    const UploadMessages messages = uploadMessages(plan_, eraseTable_);
    blocks_ = int(messages.blocks.size());
    blocksStored_ = 0;
    tableTouched_ = false;

    std::vector<MessageRecord> run{controlMessage(ControlSubCode::ChangeMode, UnitMode::Dl2)};
    run.insert(run.end(), messages.eraseTable.begin(), messages.eraseTable.end());
    // `before` counts the mode change and the erase messages, so progress stays at 0 until data
    // blocks start being carried.
    const int before = int(run.size());
    // Where each block's last message stands in the run, to tell how far the unit got.
    std::vector<int> blockEnds;
    for (const auto& block : messages.blocks) {
        run.insert(run.end(), block.begin(), block.end());
        blockEnds.push_back(int(run.size()));
    }
    progress(ProgrammingCaption, 0);
    auto* data = new MessageRunJob(link_, host_, std::move(run), this);
    connect(data, &MessageRunJob::carried, this, [this, before, blockEnds](int carried) {
        // In an overwrite, once anything past the mode change is carried the table counts as
        // touched, and the flag is never cleared.
        tableTouched_ = tableTouched_ || (eraseTable_ && carried > 1);
        // Example: with one erase message, before is 2; two blocks of three messages give
        // blockEnds 5 and 8, so carried 6 means one block stored.
        while (blocksStored_ < blocks_ && blockEnds[size_t(blocksStored_)] <= carried)
            ++blocksStored_;
        if (carried >= before)
            progress(ProgrammingCaption, 100 * blocksStored_ / std::max(1, blocks_));
    });
    runStep(data, [this, data](Result r) {
        if (r != Result::Done) {
            interrupted(r, NotInTable, data->text());
            return;
        }
        writeTable();
    });
}

void ProgramImageJob::writeTable() {
    // A cancel seen between the two runs stops the job before any table message is sent.
    if (cancelling()) {
        interrupted(Result::Cancelled, NotInTable, {});
        return;
    }
    // Only now that every block is in does the table point at them.
    progress(ProgrammingCaption, 100);
    // A separate run that holds only the plan's table messages; the erase messages already went
    // out in the first run.
    auto* table = new MessageRunJob(link_, host_, uploadMessages(plan_, false).table, this);
    runStep(table, [this, table](Result r) {
        // A cancel that came with the last entry's answer finds the table whole.
        const bool whole = table->carriedOut() == table->total();
        // Any other ending passes on how many table messages were carried, which decides what
        // interrupted reports.
        if (r != Result::Done && !(r == Result::Cancelled && whole)) {
            interrupted(r, table->carriedOut(), table->text());
            return;
        }
        verifyData();
    });
}

void ProgramImageJob::verifyData() {
    if (!verify_) {
        conclude(Result::Done, storedText() + ".", Icon::None);
        return;
    }
    // The read-back covers the padded image at its upload start and the entries' bytes at the
    // table address.
    verify({{plan_.uploadStart, plan_.paddedImage()},
            {plan_.tableAddress, tableEntryBytes(plan_.tableEntries)}},
           [this] { conclude(Result::Done, storedText() + " and verified.", Icon::None); });
}

QString ProgramImageJob::storedText() const {
    return QString::number(plan_.newSessions()) +
           (plan_.newSessions() == 1 ? " session" : " sessions") + " stored in the Quorvel unit";
}

void ProgramImageJob::interrupted(Result result, int tableCarried, const QString& reason) {
    // An interruption is never reported as Done.
    if (result == Result::Done) result = Result::Failed;
    QString text;
    if (tableCarried != NotInTable) {
        // The message with the table's first entries goes last, so until the table is whole the
        // unit sees it as before, or empty once its page was erased.
        const bool erased = eraseTable_ || (plan_.rewritesTable && tableCarried > 0);
        text = "The upload stopped while the session table was written.\n";
        text += erased ? "The session table is empty: the unit holds no sessions now."
                       : "The session table was not changed: the sessions stored before are "
                         "still there.";
    } else {
        text = "The upload stopped after " + QString::number(blocksStored_) + " of " +
               QString::number(blocks_) + " blocks were stored";
        if (blocksStored_ > 0)
            text +=
                " (up to " + hexAddress(plan_.uploadStart + blocksStored_ * UploadBlockSize) + ")";
        text += ".\n";
        // Without the table erase the old table still stands; with it, tableTouched_ tells whether
        // the erase was carried.
        if (!eraseTable_)
            text += "The session table was not changed: the sessions stored before are still "
                    "there.";
        else if (tableTouched_)
            text += "The session table is empty: the unit holds no sessions now.";
        else
            text += "Nothing in the unit was changed.";
    }
    if (!reason.isEmpty()) text += "\n" + reason;
    conclude(result, text, Icon::Warning);
}

} // namespace quorvel
