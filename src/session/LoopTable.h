#pragma once
// The loop table of the open session: rows 1..32 (row 0 unused), rebuilt from the loop-start
// bits, loopRepeat and loopLength of the segment records.

#include <array>
#include <cstdint>

namespace quorvel {

constexpr int MaxLoops = 32;

struct LoopTable {
    std::array<int, MaxLoops + 1> start{};
    std::array<int, MaxLoops + 1> finish{};
    std::array<int, MaxLoops + 1> repeats{};

    void clear() { *this = LoopTable{}; }
    // Rows in use (the first rows with a start segment above 0).
    int count() const {
        int n = 0;
        while (n < MaxLoops && start[n + 1] > 0)
            ++n;
        return n;
    }
};

} // namespace quorvel
