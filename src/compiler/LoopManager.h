#pragma once
// The Looping Manager's logic: the 32-row loop table shown eight rows at a time, loaded from the
// loop fields of the working copy's records and written back to them by "Update".

#include "platform/Host.h"
#include "session/LoopTable.h"
#include "session/RecordFile.h"

#include <QString>
#include <array>

namespace quorvel {

constexpr int LoopRowsShown = 8;
constexpr int LastFirstRow = MaxLoops - LoopRowsShown + 1; // 25
// The row slider sliderValue: a value v shows rows from v - 3 (within 1..25).
constexpr int LoopSliderMin = 4;
constexpr int LoopSliderMax = LastFirstRow + 3;

// The panel's boxes as the user sees and types them.
struct LoopPanelRows {
    std::array<QString, LoopRowsShown>
        rowNumbers; // row numbers; rowNumbers[0] is the first row shown
    std::array<QString, LoopRowsShown> starts;
    std::array<QString, LoopRowsShown> finishes;
    std::array<QString, LoopRowsShown> repeats;
    QString countCaption = "< 0 > loops detected"; // the count label
    int sliderValue = LoopSliderMin;
};

struct LoopManagerState {
    LoopPanelRows rows;
    int loopCount = 0;          // loops loaded by the last reload (at most 32)
    bool keepLoopEdits = false; // set while "Update" stores the rows without reloading
};

// The number a box holds as the table reads it: leading sign and digits (and a decimal part,
// rounded), anything else ends it; an empty or non-numeric text gives 0.
int loopBoxValue(const QString& text);

QString loopCountCaption(int loops);
QString duplicateLoopStartMessage(int row, int otherRow);

class LoopManager {
  public:
    LoopManager(LoopManagerState& state, LoopTable& table, RecordFile& working,
                const int& segmentCount, Host& host)
        : state_(state), table_(table), working_(working), top_(segmentCount), host_(host) {}

    // Opening the panel ("Loop Control", the "Looping" indicator): the table starts from the
    // records, without rows left over from loops that no longer exist.
    void open();
    // Reloads the table from the records (unless keepLoopEdits) and fills the eight rows.
    void refreshLoopTable();
    // The row slider moved: stores the rows shown, then shows the slider's rows.
    void onRowSliderMoved();
    // "Update": clamps, packs, checks, sorts and writes the table to the records. False when two
    // loops start on the same segment (the message is shown, nothing written, the panel stays).
    bool update();

    LoopManagerState& state() { return state_; }

  private:
    void clampRows();
    int packRows();
    bool startsAreDistinct(int used);
    void sortRows(int used);
    void writeBack(int used);

    LoopManagerState& state_;
    LoopTable& table_;
    RecordFile& working_;
    const int& top_;
    Host& host_;
};

} // namespace quorvel
