/*
 * Gives upload and restore jobs a shared ending. verify runs a VerifyMemoryJob as a child step and
 * turns its result into either a conclusion or a call to `matched`, and conclude both tells the
 * host and finishes the job. The texts are built from the data word and the operation name passed
 * to the constructor.
 */
#include "transfer/VerifiedWriteJob.h"

#include "link/MemoryReadJob.h"
#include "transfer/TransferOutcome.h"

namespace quorvel {

namespace {

const QString VerifyingCaption = QStringLiteral("Verifying data.");

} // namespace

VerifiedWriteJob::VerifiedWriteJob(Link& link, Host& host, QString dataWord, QString operation,
                                   QObject* parent)
    : Job(parent), link_(link), host_(host), dataWord_(std::move(dataWord)),
      operation_(std::move(operation)) {}

void VerifiedWriteJob::conclude(Result result, const QString& text, Icon icon) {
    // The outcome is shown to the host before the job is marked finished.
    tellOutcome(host_, result, text, icon);
    finish(result, text);
}

// With "stored" and "upload", this reads "…after everything was stored, the session table too: the
// upload is not confirmed."
void VerifiedWriteJob::concludeUnverified() {
    conclude(Result::Cancelled,
             "The verification was cancelled after everything was " + dataWord_ +
                 ", the session table too: the " + operation_ + " is not confirmed.",
             Icon::Warning);
}

void VerifiedWriteJob::verify(Pieces pieces, std::function<void()> matched) {
    // A cancel that arrives before the read-back starts concludes straight away, without reading
    // anything.
    if (cancelling()) {
        concludeUnverified();
        return;
    }
    progress(VerifyingCaption, 0);
    // Parented to this job, so the check is deleted along with it.
    auto* check = new VerifyMemoryJob(link_, host_, std::move(pieces), VerifyingCaption, this);
    runStep(check, [this, check, matched = std::move(matched)](Result r) {
        // Cancellation is tested first, so a read cut short by a cancel is not reported as a read
        // failure. `matched` runs only when the read succeeded and found no difference.
        if (r == Result::Cancelled)
            concludeUnverified();
        else if (check->readFailed())
            conclude(Result::Failed,
                     "The " + dataWord_ + " data could not be read back for verification.\nThe " +
                         operation_ + " is not confirmed.",
                     Icon::Warning);
        else if (!check->difference().isEmpty())
            conclude(Result::Failed,
                     check->difference() + "\nThe " + operation_ + " did not succeed.",
                     Icon::Warning);
        else
            matched();
    });
}

} // namespace quorvel
