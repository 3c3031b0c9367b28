/*
 * The Looping Manager's logic. LoopManager works on a shared LoopTable indexed 1..MaxLoops, whose
 * start[0] is reused for the count of loop starts, and on the panel's text rows. refreshLoopTable
 * loads rows from the working records and copies eight of them into the boxes. onRowSliderMoved
 * saves the boxes back into the table before scrolling. update stores the boxes without reloading,
 * then clamps, packs, checks for duplicate starts and sorts by start. Finally it rewrites every
 * readable record's loop flag and fields.
 */
#include "compiler/LoopManager.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

int loopBoxValue(const QString& text) {
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    // A single leading sign is accepted, and the digit loop stops at the first non-digit.
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    double value = 0;
    for (; i < t.size() && t[i].isDigit(); ++i)
        value = std::min(value * 10 + t[i].digitValue(), 1e6);
    if (i < t.size() && t[i] == '.') {
        double scale = 0.1;
        for (++i; i < t.size() && t[i].isDigit(); ++i, scale /= 10)
            value += scale * t[i].digitValue();
    }
    // Rounds to nearest with ties to even under the default rounding mode, so "2.5" gives 2 and
    // "-7.6" gives -8, then clamps into 16 bits.
    value = std::nearbyint(negative ? -value : value);
    return static_cast<int>(std::clamp(value, -32768.0, 32767.0));
}

QString loopCountCaption(int loops) {
    return "< " + QString::number(loops) + " > loop" + (loops == 1 ? "" : "s") + " detected.";
}

QString duplicateLoopStartMessage(int row, int otherRow) {
    return "Loops must start on different segments.\nLoop enteries on line " +
           QString::number(row) + " and line " + QString::number(otherRow) +
           " start on the same segment.\nPlease change the value of one of the enteries.";
}

void LoopManager::open() {
    // Clearing first drops the rows of loops that are gone, because refreshLoopTable writes rows
    // only for the loops it finds.
    table_.clear();
    refreshLoopTable();
}

void LoopManager::refreshLoopTable() {
    int loopStarts = 0;
    // While keepLoopEdits is set, the table is left as the boxes made it and the loop starts are
    // only counted.
    if (!state_.keepLoopEdits) state_.loopCount = 0;
    for (int j = 1; j <= top_; ++j) {
        const auto r = working_.read(j);
        if (!r || !r->loopStarts()) continue;
        ++loopStarts;
        // Loop starts beyond MaxLoops still count toward the caption but get no row.
        if (state_.keepLoopEdits || state_.loopCount >= MaxLoops) continue;
        const int row = ++state_.loopCount;
        table_.start[row] = j;
        table_.repeats[row] = r->loopRepeat;
        // finish is the last segment inside the loop: a loop at segment 5 with length 3 finishes
        // at 7.
        table_.finish[row] = j + r->loopLength - 1;
    }

    // The first row shown comes from the first row-number box, forced into 1..25, so an emptied
    // box shows from row 1.
    const int first = std::clamp(loopBoxValue(state_.rows.rowNumbers[0]), 1, LastFirstRow);
    auto shown = [](int v) { return v > 0 ? QString::number(v) : QString(); };
    for (int k = 0; k < LoopRowsShown; ++k) {
        const int r = first + k;
        state_.rows.rowNumbers[k] = QString::number(r);
        state_.rows.starts[k] = shown(table_.start[r]);
        state_.rows.finishes[k] = shown(table_.finish[r]);
        state_.rows.repeats[k] = shown(table_.repeats[r]);
    }
    // start[0] holds the count of loop starts found, which can exceed loopCount.
    table_.start[0] = loopStarts;
    state_.rows.countCaption = loopCountCaption(loopStarts);
}

void LoopManager::onRowSliderMoved() {
    LoopPanelRows& rows = state_.rows;
    const int first = loopBoxValue(rows.rowNumbers[0]);
    // An out-of-range first row is cleared and nothing is stored or scrolled; a later refresh then
    // shows rows from 1.
    if (first < 1 || first > LastFirstRow) {
        rows.rowNumbers[0].clear();
        return;
    }
    for (int k = 0; k < LoopRowsShown; ++k) {
        // The boxes are stored into the table before the scroll; without this, values typed into
        // the visible rows would be lost.
        table_.start[first + k] = loopBoxValue(rows.starts[k]);
        table_.finish[first + k] = loopBoxValue(rows.finishes[k]);
        table_.repeats[first + k] = loopBoxValue(rows.repeats[k]);
    }
    const int v = rows.sliderValue;
    // A slider value v shows rows from v - 3: v = 4 shows rows 1..8, and v = 28 shows rows 25..32.
    rows.rowNumbers[0] = QString::number(v <= 4 ? 1 : std::min(v - 3, LastFirstRow));
    refreshLoopTable();
}

bool LoopManager::update() {
    // With keepLoopEdits set, the refresh that ends onRowSliderMoved does not reload rows from the
    // records, so the typed values reach the steps below.
    state_.keepLoopEdits = true;
    onRowSliderMoved();
    state_.keepLoopEdits = false;
    clampRows();
    const int used = packRows();
    if (!startsAreDistinct(used)) return false;
    sortRows(used);
    writeBack(used);
    return true;
}

void LoopManager::clampRows() {
    const int top = top_;
    for (int i = MaxLoops; i >= 1; --i) {
        int& start = table_.start[i];
        int& fin = table_.finish[i];
        int& times = table_.repeats[i];
        // A row without a positive start counts as unused and is left for packRows to clear.
        if (start <= 0) continue;
        if (start > top) start = top;
        if (fin < start) fin = start;
        if (fin > start + MaxLoops) fin = start + MaxLoops; // at most 33 segments
        if (fin > top) fin = top;
        // Repeats are pulled into 1..32, so a blank repeats box becomes 1.
        times = std::clamp(times, 1, MaxLoops);
    }
}

// Moves the used rows to the top in their order and empties the rest; returns how many are used.
int LoopManager::packRows() {
    int used = 0;
    for (int i = 1; i <= MaxLoops; ++i) {
        if (table_.start[i] <= 0) continue;
        ++used;
        // A row already in place needs no move; otherwise std::exchange zeroes the row it came
        // from.
        if (i == used) continue;
        table_.start[used] = std::exchange(table_.start[i], 0);
        table_.finish[used] = std::exchange(table_.finish[i], 0);
        table_.repeats[used] = std::exchange(table_.repeats[i], 0);
    }
    for (int i = used + 1; i <= MaxLoops; ++i)
        table_.start[i] = table_.finish[i] = table_.repeats[i] = 0;
    return used;
}

bool LoopManager::startsAreDistinct(int used) {
    // Rows are compared by start only, and the first duplicate pair found is reported with both
    // row numbers.
    for (int b = 1; b <= used; ++b)
        for (int i = b + 1; i <= used; ++i)
            if (table_.start[b] == table_.start[i]) {
                host_.message(duplicateLoopStartMessage(b, i));
                return false;
            }
    return true;
}

void LoopManager::sortRows(int used) {
    struct Row {
        int start, fin, times;
    };
    std::vector<Row> rows;
    for (int i = 1; i <= used; ++i)
        rows.push_back({table_.start[i], table_.finish[i], table_.repeats[i]});
    // The starts are distinct at this point, so ordering by start alone fully determines the
    // result.
    std::sort(rows.begin(), rows.end(),
              [](const Row& a, const Row& b) { return a.start < b.start; });
    for (int i = 1; i <= used; ++i) {
        table_.start[i] = rows[i - 1].start;
        table_.finish[i] = rows[i - 1].fin;
        table_.repeats[i] = rows[i - 1].times;
    }
}

void LoopManager::writeBack(int used) {
    int row = 1;
    for (int j = 1; j <= top_; ++j) {
        auto r = working_.read(j);
        if (!r) continue;
        // Rows are sorted by start and segments are visited in increasing order, so a single
        // advancing row index pairs each loop with its start segment.
        if (row <= used && table_.start[row] == j) {
            r->flags |= SegmentFlag::LoopStart;
            r->loopRepeat = static_cast<uint8_t>(table_.repeats[row]);
            // The length counts both ends: start 5 and finish 7 give 3.
            r->loopLength = static_cast<uint8_t>(table_.finish[row] - j + 1);
            ++row;
        } else {
            // Every other readable record loses its loop-start flag, so loops removed from the
            // table disappear from the records.
            r->flags &= ~SegmentFlag::LoopStart;
        }
        working_.write(j, *r);
    }
}

} // namespace quorvel
