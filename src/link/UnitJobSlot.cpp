/*
 * Holds at most one running job, refuses a second with a busy message and reports busy changes;
 * run also deletes the jobs it is given.
 */
#include "link/UnitJobSlot.h"

namespace quorvel {

UnitJobSlot::UnitJobSlot(Host& host, QObject* parent) : QObject(parent), host_(host) {}

bool UnitJobSlot::free() {
    if (!busy()) return true;
    host_.message(UnitBusyText, Buttons::Ok, Icon::Information);
    return false;
}

bool UnitJobSlot::start(Job* job) {
    if (!free()) return false;
    current_ = job;
    connect(job, &Job::finished, this, [this, job] {
        disconnect(job, &Job::finished, this, nullptr);
        // current_ is cleared only while it still points at this job.
        if (current_ == job) current_ = nullptr;
        emit busyChanged(false);
    });
    // This is emitted before start, so a job that finishes inside start still yields true, then
    // false.
    emit busyChanged(true);
    job->start();
    return true;
}

bool UnitJobSlot::run(Job* job) {
    if (!start(job)) {
        delete job;
        return false;
    }
    if (job->running())
        connect(job, &Job::finished, job, &QObject::deleteLater);
    else
        job->deleteLater();
    return true;
}

void UnitJobSlot::cancel() {
    if (busy()) current_->cancel();
}

} // namespace quorvel
