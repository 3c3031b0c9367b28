/*
 * Keeps segment numbers and segment counts within their limits. A value out of range is recorded
 * in the ConsistencyState, logged and flagged for the window flash by reportInconsistency, then
 * replaced by the nearest limit.
 */
#include "session/ConsistencyReport.h"

#include "session/SegmentRecord.h"

namespace quorvel {

void reportInconsistency(ConsistencyState& state, const QString& proc, const QString& text,
                         float timeOfDay) {
    state.procedureName = proc;
    state.reportText = text;
    // The parts are joined without spaces, since each report text brings its own; without a
    // logLine nothing is logged.
    if (state.logLine) state.logLine(proc + text + QString::number(timeOfDay, 'f', 2));
    state.flashStepsLeft = 4;
}

int repairSegmentNumber(ConsistencyState& state, const QString& proc, const QString& name,
                        int value, int top, float timeOfDay) {
    // The lower limit is tested first, so when top is below 1, a value of 1 or more still comes
    // back as top. Example: value 260 with top 250 reports " 'seg2use' (260) > 'TopSegNum' (250).
    // " and returns 250.
    if (value < 1) {
        reportInconsistency(state, proc, " '" + name + "' < 1 . ", timeOfDay);
        return 1;
    }
    if (value > top) {
        reportInconsistency(state, proc,
                            " '" + name + "' (" + QString::number(value) + ") > 'TopSegNum' (" +
                                QString::number(top) + "). ",
                            timeOfDay);
        return top;
    }
    return value;
}

int repairSegmentCount(ConsistencyState& state, const QString& proc, int count, float timeOfDay) {
    if (count < 1) {
        reportInconsistency(state, proc, " 'TopSegNum' (" + QString::number(count) + ") < 1 .",
                            timeOfDay);
        return 1;
    }
    if (count > MaxSegments) {
        reportInconsistency(state, proc,
                            " 'TopSegNum' (" + QString::number(count) + ") > 'MaxSegNum' (" +
                                QString::number(MaxSegments) + "). ",
                            timeOfDay);
        return MaxSegments;
    }
    return count;
}

} // namespace quorvel
