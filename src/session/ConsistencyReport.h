#pragma once
// Counters found out of range are reported (to the link log when it is open, and by flashing the
// main window red, green and blue) and then repaired.

#include <QString>
#include <functional>

namespace quorvel {

struct ConsistencyState {
    QString procedureName;
    QString reportText;
    // Steps of the window flash still to show: 3 red, 2 green, 1 blue, then back to normal.
    int flashStepsLeft = 0;
    // Receives "proc text time" lines while the link log is open.
    std::function<void(const QString&)> logLine;
};

void reportInconsistency(ConsistencyState& state, const QString& proc, const QString& text,
                         float timeOfDay);

// A segment number taken from the display or a file, kept within 1..top. `name` is the counter
// named in the report ("CurrentSeg", "seg2use", ...).
int repairSegmentNumber(ConsistencyState& state, const QString& proc, const QString& name,
                        int value, int top, float timeOfDay);
// A segment count kept within 1..250.
int repairSegmentCount(ConsistencyState& state, const QString& proc, int count, float timeOfDay);

} // namespace quorvel
