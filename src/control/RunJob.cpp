/*
 * Drives a live run as a chain of stages, each moved on by the link's answer to the one message it
 * awaits. begin sends STOP SESSION. proceed moves from Stopping to startWalk (refreshing loops and
 * time, counting the steps and sending the mode change), and from ChangingMode to playNext, which
 * compiles the next segment and asks permission. From AskingPermission it sends the run-segment
 * message, and each Playing answer counts a segment and plays the next. The tick connection made
 * in begin watches the stop and mode-change waits and is dropped in ending.
 */
#include "control/RunJob.h"

#include "control/RunMessage.h"
#include "link/LinkTime.h"
#include "link/StatusResponse.h"

#include <QPointer>

namespace quorvel {

namespace {

constexpr float ReplyPatience = 3.0f; // seconds before the user is asked whether to keep waiting
constexpr int PcMode = 1;

} // namespace

RunJob::RunJob(Link& link, Host& host, SessionCompiler& compiler, WorkFiles& files,
               std::function<RunRange()> range, QObject* parent)
    : UnitJob(link, host, parent), compiler_(compiler), files_(files), range_(std::move(range)) {}

void RunJob::begin() {
    segmentsSent_ = 0;
    walk_.reset();
    asking_ = false;
    // Every link tick checks whether the current wait has gone on too long.
    tickConnection_ = connect(&link_, &Link::ticked, this, &RunJob::checkPatience);
    listen();
    const Ticket stop = link_.stopSessionNow();
    // A false ticket means the stop could not be sent, so the run fails at once.
    if (!stop) {
        finish(Result::Failed);
        return;
    }
    track(stop);
    await(Stage::Stopping, stop);
}

void RunJob::ending() {
    disconnect(tickConnection_);
    UnitJob::ending();
}

void RunJob::await(Stage stage, Ticket ticket) {
    stage_ = stage;
    awaited_ = ticket;
    // Each new stage resets both halves of the unchecked handshake and restarts the patience
    // clock.
    sentUnawaited_ = false;
    unitOkay_ = false;
    waitingSince_ = host_.timeOfDay();
}

bool RunJob::waitsForReply() const {
    return stage_ == Stage::Stopping || stage_ == Stage::ChangingMode;
}

void RunJob::checkPatience() {
    // Only the waits for the stop and the mode change are watched, as they always were.
    if (asking_ || !waitsForReply()) return;
    if (secondsSince(host_.timeOfDay(), waitingSince_) <= ReplyPatience) return;
    asking_ = true;
    // The answer may come after the job is gone or has finished, so the callback checks the
    // guarded pointer and running().
    QPointer<RunJob> self(this);
    host_.ask("The Quorvel has not responded to a message.\nDo you want to keep waiting?",
              Buttons::OkCancel, Icon::Warning, "Quorvel not responding", [self](Answer a) {
                  if (!self || !self->running()) return;
                  self->asking_ = false;
                  if (a == Answer::Cancel) {
                      self->finish(Result::Cancelled);
                      return;
                  }
                  // Okay gives the unit another full 3 seconds.
                  self->waitingSince_ = self->host_.timeOfDay();
              });
}

void RunJob::answered(Ticket ticket, const MessageRecord&, const UnitReply& reply) {
    // The STOP SESSION is the link's own message; the run waits for it all the same.
    if (ticket != awaited_) return;
    // With no reply checked, the stop or mode change counts only once both it has gone out and
    // "Sent message okay" has come, in either order; the first of the two only records itself.
    if (reply.unchecked() && waitsForReply()) {
        sentUnawaited_ = true;
        if (unitOkay_) proceed(reply);
        return;
    }
    proceed(reply);
}

void RunJob::statusReceived(int status) {
    if (status == UnitStatus::MessageOkay && waitsForReply() && !unitOkay_) {
        unitOkay_ = true;
        // The status came second, so the wait moves on with an empty reply.
        if (sentUnawaited_) proceed({});
        return;
    }
    // Every other status, and any repeat, is left to the base job.
    UnitJob::statusReceived(status);
}

void RunJob::proceed(const UnitReply& reply) {
    // A cancel takes effect at the next step boundary, not while a message is awaited.
    if (cancelling()) {
        finish(Result::Cancelled);
        return;
    }
    switch (stage_) {
    case Stage::Stopping:
        startWalk();
        return;
    case Stage::ChangingMode:
        playNext();
        return;
    case Stage::AskingPermission:
        // An unchecked reply is taken as leave to send; any other answer than OkToSendSegment ends
        // the run with its text.
        if (reply.status() != UnitStatus::OkToSendSegment && !reply.unchecked()) {
            finish(Result::Failed, "The Quorvel unit did not take segment data: it answered \"" +
                                       unexpectedReplyText(reply) + "\".");
            return;
        }
        await(Stage::Playing, send(runSegmentMessage(*compiled_, step_->last)));
        return;
    case Stage::Playing:
        ++segmentsSent_;
        playNext();
        return;
    }
}

void RunJob::startWalk() {
    compiler_.loopManager().refreshLoopTable();
    compiler_.computeSessionTime();
    emit sessionTimeRefreshed();
    const LoopLookup loopAt = [this](int segment) {
        const auto r = files_.working().read(segment);
        if (!r || !r->loopStarts()) return LoopStartInfo{};
        return LoopStartInfo{true, r->loopRepeat, r->loopLength};
    };
    // The range is read now, after the unit has stopped, from the boxes as they stand.
    walk_.emplace(range_(), loopAt);
    // The plays counted on a copy of the walk, so the user sees how far the run has come.
    constexpr int CountLimit = 1'000'000;
    // Counting consumes the copy and leaves walk_ at its start. More than 1,000,000 steps leaves
    // steps_ at 0, so progress shows no count and 0 percent.
    RunWalk count = *walk_;
    steps_ = 0;
    stepNo_ = 0;
    while (steps_ <= CountLimit && count.next())
        ++steps_;
    if (steps_ > CountLimit) steps_ = 0;
    await(Stage::ChangingMode, send(controlMessage(ControlSubCode::ChangeMode, uint8_t(PcMode))));
}

void RunJob::playNext() {
    step_ = walk_->next();
    // The walk is used up, so the run is done.
    if (!step_) {
        finish(Result::Done);
        return;
    }
    compiled_ = compiler_.previewSegment(step_->segment);
    if (!compiled_) {
        host_.message("Segment " + QString::number(step_->segment) + " could not be read.",
                      Buttons::Ok, Icon::Warning);
        finish(Result::Failed);
        return;
    }
    ++stepNo_;
    QString text = "Playing segment " + QString::number(step_->segment);
    if (steps_ > 0)
        text += " (" + QString::number(stepNo_) + " of " + QString::number(steps_) + ")";
    host_.status(text + ".", 5);
    // The percent comes from whole-number division: step 3 of 12 gives 25.
    progress(text, steps_ > 0 ? stepNo_ * 100 / steps_ : 0);
    // Each segment waits for the unit's leave; a "wait before sending" is waited out by the link,
    // which then asks again.
    await(Stage::AskingPermission, send(controlMessage(ControlSubCode::RequestOkToSend)));
}

} // namespace quorvel
