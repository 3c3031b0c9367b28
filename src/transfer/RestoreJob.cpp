/*
 * Sends the mode change and the restore's messages as one run. On success it reads every data
 * block and the padded table back through verify. Progress and the failure text count only the
 * restore's own messages and leave the leading mode change out.
 */
#include "transfer/RestoreJob.h"

#include "transfer/FlashMap.h"
#include "transfer/RestorePlan.h"
#include "transfer/TransferOutcome.h"

namespace quorvel {

using namespace flashmap;

namespace {

const QString RestoringCaption = QStringLiteral("Restoring sessions.");

} // namespace

RestoreJob::RestoreJob(Link& link, Host& host, Archive archive, QObject* parent)
    : VerifiedWriteJob(link, host, "restored", "restore", parent), archive_(std::move(archive)) {}

void RestoreJob::begin() {
    std::vector<MessageRecord> messages{controlMessage(ControlSubCode::ChangeMode, UnitMode::Dl2)};
    const std::vector<MessageRecord> restore = restoreMessages(archive_);
    messages.insert(messages.end(), restore.begin(), restore.end());
    const int total = int(restore.size());
    progress(RestoringCaption, 0);
    auto* run = new MessageRunJob(link_, host_, std::move(messages), this);
    connect(run, &MessageRunJob::carried, this, [this, total](int carried) {
        // Example: with 40 restore messages and 21 carried (the mode change included), progress
        // shows 50%.
        progress(RestoringCaption, 100 * std::max(0, carried - 1) / std::max(1, total));
    });
    runStep(run, [this, run, total](Result r) {
        // A cancel that came with the last message's answer finds everything written; the
        // read-back then says it was not confirmed.
        const bool whole = run->carriedOut() == run->total();
        if (r != Result::Done && !(r == Result::Cancelled && whole)) {
            // The mode change is not one of the restore's messages.
            const int answered = std::max(0, run->carriedOut() - 1);
            QString text = "The restore stopped after " + QString::number(answered) + " of " +
                           QString::number(total) + " messages were answered.\n";
            // The first restore message erases the table page, so once one is answered the unit's
            // table is empty.
            text += answered >= 1 ? "The session table is empty: the unit holds no sessions now."
                                  : "Nothing in the unit was changed.";
            if (!run->text().isEmpty()) text += "\n" + run->text();
            // A cancel stays Cancelled; every other ending is Failed.
            conclude(r == Result::Cancelled ? r : Result::Failed, text, Icon::Warning);
            return;
        }
        std::vector<std::pair<int, QByteArray>> data;
        for (const ArchiveBlock& block : archive_.blocks)
            data.push_back({block.address, block.data});
        // The table is compared in its programmed form, padded with 0xFF, as restoreTableBytes
        // builds it.
        data.push_back({SessionTableAddress, restoreTableBytes(archive_)});
        verify(std::move(data), [this] {
            const int n = archive_.sessions;
            conclude(Result::Done,
                     QString::number(n) + (n == 1 ? " session" : " sessions") +
                         " restored and verified.",
                     Icon::None);
        });
    });
}

} // namespace quorvel
