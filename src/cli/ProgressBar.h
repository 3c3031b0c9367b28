#pragma once
// A progress bar for long commands, drawn on stderr when stderr is a terminal and left out
// otherwise, so scripts and logs get only the command's own lines.

#include "cli/CommandLine.h"

namespace quorvel::cli {

class ProgressBar {
  public:
    ProgressBar(Io& io, const QString& label);
    ~ProgressBar() { finish(); }

    // 0 to 100; redrawn only when the shown value changes.
    void show(int percent);
    // Ends the bar's line (also done when the bar goes).
    void finish();

  private:
    Io& io_;
    QString label_;
    bool onTerminal_ = false;
    int shown_ = -1;
};

} // namespace quorvel::cli
