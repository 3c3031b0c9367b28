#include "session/ConsistencyReport.h"

#include "session/SegmentRecord.h"

namespace quorvel {

void ConsistencyReport(ConsistencyState& state, const QString& proc, const QString& text,
                       float timeOfDay) {
    state.ReportProc = proc;
    state.ReportText = text;
    if (state.logLine) state.logLine(proc + text + QString::number(timeOfDay, 'f', 2));
    state.FlashStepsLeft = 4;
}

int RepairSegmentNumber(ConsistencyState& state, const QString& proc, const QString& name,
                        int value, int top, float timeOfDay) {
    if (value < 1) {
        ConsistencyReport(state, proc, " '" + name + "' < 1 . ", timeOfDay);
        return 1;
    }
    if (value > top) {
        ConsistencyReport(state, proc,
                          " '" + name + "' (" + QString::number(value) + ") > 'TopSegNum' (" +
                              QString::number(top) + "). ",
                          timeOfDay);
        return top;
    }
    return value;
}

int RepairSegmentCount(ConsistencyState& state, const QString& proc, int count, float timeOfDay) {
    if (count < 1) {
        ConsistencyReport(state, proc, " 'TopSegNum' (" + QString::number(count) + ") < 1 .",
                          timeOfDay);
        return 1;
    }
    if (count > MaxSegNum) {
        ConsistencyReport(state, proc,
                          " 'TopSegNum' (" + QString::number(count) + ") > 'MaxSegNum' (" +
                              QString::number(MaxSegNum) + "). ",
                          timeOfDay);
        return MaxSegNum;
    }
    return count;
}

} // namespace quorvel
