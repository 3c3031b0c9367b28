#include "platform/InterruptWatch.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quorvel {

int exitCodeForSignal(int signal) {
    return 128 + signal;
}

#ifdef Q_OS_UNIX

namespace {

constexpr int Caught[] = {SIGINT, SIGTERM};

// What the handler may touch: the pipe's end and a count, nothing else.
int pipeIn = -1;
int pipeOut = -1;
volatile sig_atomic_t signalsSeen = 0;
struct sigaction previous[2];

void onSignal(int signal) {
    const int savedErrno = errno;
    signalsSeen = signalsSeen + 1;
    // The first two are the event loop's to handle; a third means the loop did not get to them.
    if (signalsSeen >= 3) ::_exit(exitCodeForSignal(signal));
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(pipeIn, &number, 1);
    errno = savedErrno;
}

} // namespace

InterruptWatch::InterruptWatch(QObject* parent) : QObject(parent) {
    if (pipeIn >= 0) return;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    pipeOut = ends[0];
    pipeIn = ends[1];
    signalsSeen = 0;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Reads and writes in progress go on; the loop hears of the signal through the pipe.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i)
        ::sigaction(Caught[i], &action, &previous[i]);
    notifier_ = new QSocketNotifier(pipeOut, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &InterruptWatch::collect);
}

InterruptWatch::~InterruptWatch() {
    if (!notifier_) return;
    for (int i = 0; i < 2; ++i)
        ::sigaction(Caught[i], &previous[i], nullptr);
    delete notifier_;
    ::close(pipeIn);
    ::close(pipeOut);
    pipeIn = pipeOut = -1;
}

void InterruptWatch::collect() {
    if (!notifier_) return;
    unsigned char number = 0;
    while (::read(pipeOut, &number, 1) == 1) {
        ++count_;
        if (first_ == 0) first_ = number;
        emit interrupted(number, count_);
    }
}

#else

InterruptWatch::InterruptWatch(QObject* parent) : QObject(parent) {}
InterruptWatch::~InterruptWatch() = default;
void InterruptWatch::collect() {}

#endif

} // namespace quorvel
