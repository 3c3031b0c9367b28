/*
 * Draws a 40-column bar on stderr by rewriting one line after a carriage return. show clamps the
 * percent and redraws only when it changes, and finish ends the line once. When stderr is not a
 * terminal, and on every non-Unix build, both return at once.
 */
#include "cli/ProgressBar.h"

#include <QtGlobal>
#include <cstdio>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace quorvel::cli {

namespace {

constexpr int BarWidth = 40;

bool stderrIsTerminal() {
#ifdef Q_OS_UNIX
    return ::isatty(STDERR_FILENO) == 1;
#else
    return false;
#endif
}

} // namespace

ProgressBar::ProgressBar(Io& io, const QString& label)
    : io_(io), label_(label), onTerminal_(stderrIsTerminal()) {}

void ProgressBar::show(int percent) {
    percent = qBound(0, percent, 100);
    if (!onTerminal_ || percent == shown_) return;
    shown_ = percent;
    // Integer division: 37% gives 37 * 40 / 100 = 14 filled columns and 26 blank ones.
    const int filled = percent * BarWidth / 100;
    io_.err << "\r" << label_ << " [" << QString(filled, '#') << QString(BarWidth - filled, ' ')
            << "] " << QString::number(percent).rightJustified(3) << "%";
    io_.err.flush();
}

void ProgressBar::finish() {
    if (!onTerminal_ || shown_ < 0) return;
    io_.err << "\n";
    io_.err.flush();
    // Setting shown_ back to -1 turns a second finish, such as the destructor's, into a no-op.
    shown_ = -1;
}

} // namespace quorvel::cli
