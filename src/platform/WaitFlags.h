#pragma once
// Flags that make long waits give up: StopRequested (the program is closing or an operation was
// stopped) and CancelRequested (the "Cancel Command" item, F2). Every loop that yields checks them.

namespace quorvel {

struct WaitFlags {
    bool StopRequested = false;
    bool CancelRequested = false;

    bool shouldGiveUp() const { return StopRequested || CancelRequested; }
};

} // namespace quorvel
