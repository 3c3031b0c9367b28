/*
 * Works through the shots in turn on a 50 ms repeating timer. begin() resets the counters and runs
 * the shot's prepare. Each tick, step() waits for ready and then for the settling ticks, after
 * which take() grabs the widget or a part of it into a PNG. A shot still not ready after 600 ticks
 * is recorded as a problem and skipped. Once the index passes the end, the timer stops and
 * finished() is emitted, with the saved paths and problems gathered.
 */
#include "ShotScript.h"

#include <QPixmap>
#include <QWidget>

namespace quorvel::screenshots {

namespace {

constexpr int TickMs = 50;
// Layouts, repaints and the simulated unit's answers settle within this time after a step is
// ready.
constexpr int SettleTicks = 6;
// At 50 ms per tick, this is 30000 / 50 = 600 ticks.
constexpr int GiveUpTicks = 30000 / TickMs;

} // namespace

ShotScript::ShotScript(QDir folder, std::vector<Shot> shots)
    : folder_(std::move(folder)), shots_(std::move(shots)) {
    timer_.setInterval(TickMs);
    connect(&timer_, &QTimer::timeout, this, &ShotScript::step);
}

void ShotScript::start() {
    begin(0);
    timer_.start();
}

void ShotScript::begin(size_t index) {
    current_ = index;
    waitedTicks_ = 0;
    readyTicks_ = 0;
    if (current_ >= shots_.size()) {
        timer_.stop();
        emit finished();
        return;
    }
    if (shots_[current_].prepare) shots_[current_].prepare();
}

void ShotScript::step() {
    // Any tick that arrives after the last shot does nothing.
    if (current_ >= shots_.size()) return;
    const Shot& shot = shots_[current_];
    ++waitedTicks_;
    // ready is asked only until it first returns true; after that, readyTicks_ is nonzero and it
    // is not called again.
    if (readyTicks_ == 0 && shot.ready && !shot.ready()) {
        if (waitedTicks_ < GiveUpTicks) return;
        problems_ << shot.name + ": what it shows did not come within 30 seconds";
        begin(current_ + 1);
        return;
    }
    // The picture is taken on the sixth tick, counting the one on which ready was first seen.
    if (++readyTicks_ < SettleTicks) return;
    take();
    begin(current_ + 1);
}

void ShotScript::take() {
    const Shot& shot = shots_[current_];
    // A step without a name only prepares, and nothing is saved.
    if (shot.name.isEmpty()) return;
    QWidget* w = shot.widget ? shot.widget() : nullptr;
    if (!w || !w->isVisible()) {
        problems_ << shot.name + ": the widget to show is not there";
        return;
    }
    const QString path = folder_.filePath(shot.name + ".png");
    // The strongest compression keeps the pictures in the repository small.
    const QPixmap picture = shot.area ? w->grab(shot.area()) : w->grab();
    // A failed save is recorded as a problem naming the path, and the script still moves on to the
    // next shot.
    if (!picture.save(path, "PNG", 0))
        problems_ << shot.name + ": " + path + " could not be written";
    else
        saved_ << path;
}

} // namespace quorvel::screenshots
