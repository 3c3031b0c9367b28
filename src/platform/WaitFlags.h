#pragma once
// Flags that make long waits give up: stopRequested (the program is closing or an operation was
// stopped) and cancelRequested (the "Cancel Command" item, F2). Every loop that yields checks them.

namespace quorvel {

struct WaitFlags {
    bool stopRequested = false;
    bool cancelRequested = false;

    bool shouldGiveUp() const { return stopRequested || cancelRequested; }
};

} // namespace quorvel
