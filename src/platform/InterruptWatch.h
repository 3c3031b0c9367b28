#pragma once
// Catches Ctrl-C (SIGINT) and SIGTERM while it lives and tells of them on the event loop, so a
// command can stop at its next safe point instead of dying in the middle of a transfer. The
// handler itself only writes the signal's number into a pipe; a socket notifier reads it there.
// A third signal that finds the program still running ends it at once, whatever it does.
//
// One watch at a time; the handlers that were there before come back when it goes.

#include <QObject>

class QSocketNotifier;

namespace quorvel {

class InterruptWatch : public QObject {
    Q_OBJECT
  public:
    explicit InterruptWatch(QObject* parent = nullptr);
    ~InterruptWatch() override;
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // False where signals cannot be caught (another watch lives, or no such signals here).
    bool active() const { return notifier_ != nullptr; }
    // The first signal taken from the pipe, 0 while none came.
    int firstSignal() const { return first_; }
    int count() const { return count_; }
    // Takes what the handler wrote without waiting for the event loop (a signal that came while
    // the loop was not running).
    void collect();

  signals:
    // `count` is 1 for the first signal, 2 for the second.
    void interrupted(int signal, int count);

  private:
    QSocketNotifier* notifier_ = nullptr;
    int first_ = 0;
    int count_ = 0;
};

// The exit code a shell gives a program that a signal ended: 128 + its number (130 for SIGINT).
int exitCodeForSignal(int signal);

} // namespace quorvel
