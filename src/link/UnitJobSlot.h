#pragma once
// One job talks to the unit at a time. A command that would start a second one while the first
// runs is refused with a word to the user, never queued behind it.

#include "platform/Host.h"
#include "platform/Job.h"

#include <QObject>
#include <QPointer>

namespace quorvel {

inline const QString UnitBusyText =
    QStringLiteral("The Quorvel unit is busy with another command.\n"
                   "Wait until it has finished, or stop it with Cancel Command (F2).");

class UnitJobSlot : public QObject {
    Q_OBJECT
  public:
    explicit UnitJobSlot(Host& host, QObject* parent = nullptr);

    // Starts the job unless another one runs (the user is then told, and false returned).
    bool start(Job* job);
    // The same for a job made for this one run: it is deleted once it has ended, or at once when
    // it could not start.
    bool run(Job* job);
    // False, with the user told, when a job runs.
    bool free();
    bool busy() const { return current_ && current_->running(); }
    Job* current() const { return busy() ? current_.data() : nullptr; }
    // Cancel Command (F2).
    void cancel();

  signals:
    void busyChanged(bool busy);

  private:
    Host& host_;
    QPointer<Job> current_;
};

} // namespace quorvel
