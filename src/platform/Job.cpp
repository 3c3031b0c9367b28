/*
 * Keeps the running and cancelling flags that make repeated start, cancel and finish calls
 * harmless, and ties a step to its parent job through connections that runStep makes and finish
 * cuts.
 */
#include "platform/Job.h"

namespace quorvel {

Job::Job(QObject* parent) : QObject(parent) {}

void Job::start() {
    if (running_) return;
    running_ = true;
    cancelling_ = false;
    result_ = Result::Done;
    text_.clear();
    begin();
}

void Job::cancel() {
    if (!running_ || cancelling_) return;
    cancelling_ = true;
    if (step_ && step_->running()) {
        step_->cancel();
        return;
    }
    cancelRequested();
}

void Job::cancelRequested() {
    finish(Result::Cancelled);
}

void Job::finish(Result result, const QString& text) {
    if (!running_) return;
    if (step_) {
        // Disconnected before the step is cancelled, so the step's own finished() cannot call back
        // into a job that is already ending.
        disconnect(step_, nullptr, this, nullptr);
        if (step_->running()) step_->cancel();
        step_ = nullptr;
    }
    result_ = result;
    text_ = text;
    ending();
    // running_ is false by the time listeners hear finished(), so they may start the job again.
    running_ = false;
    emit finished(result, text);
}

void Job::progress(const QString& caption, int percent) {
    emit progressed(caption, percent);
}

void Job::runStep(Job* step, std::function<void(Result)> then) {
    step_ = step;
    connect(step, &Job::progressed, this, &Job::progressed);
    connect(step, &Job::finished, this, [this, step, then = std::move(then)](Result r) {
        disconnect(step, nullptr, this, nullptr);
        if (step_ == step) step_ = nullptr;
        if (running_) then(r);
    });
    step->start();
}

} // namespace quorvel
