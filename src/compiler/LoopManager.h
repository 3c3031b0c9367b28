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
// The row slider sldrLM: a value v shows rows from v - 3 (within 1..25).
constexpr int LoopSliderMin = 4;
constexpr int LoopSliderMax = LastFirstRow + 3;

// The panel's boxes as the user sees and types them.
struct LoopPanelRows {
    std::array<QString, LoopRowsShown> Text2; // row numbers; Text2[0] is the first row shown
    std::array<QString, LoopRowsShown> txtLMStrt;
    std::array<QString, LoopRowsShown> txtLMFin;
    std::array<QString, LoopRowsShown> txtLMTimes;
    QString lblLM0 = "< 0 > loops detected"; // the count label
    int sldrLM = LoopSliderMin;
};

struct LoopManagerState {
    LoopPanelRows rows;
    int LoopCount = 0;          // loops loaded by the last reload (at most 32)
    bool KeepLoopEdits = false; // set while "Update" stores the rows without reloading
};

// The number a box holds as the table reads it: leading sign and digits (and a decimal part,
// rounded), anything else ends it; an empty or non-numeric text gives 0.
int LoopBoxValue(const QString& text);

QString LoopCountCaption(int loops);
QString DuplicateLoopStartMessage(int row, int otherRow);

class LoopManager {
public:
    LoopManager(LoopManagerState& state, LoopTable& table, RecordFile& working,
                const int& topSegNum, Host& host)
        : state_(state), table_(table), working_(working), top_(topSegNum), host_(host) {}

    // Opening the panel ("Loop Control", the "Looping" indicator): the table starts from the
    // records, without rows left over from loops that no longer exist.
    void mnuLoopCntrl_Click();
    // Reloads the table from the records (unless KeepLoopEdits) and fills the eight rows.
    void RefreshLoopTable();
    // The row slider moved: stores the rows shown, then shows the slider's rows.
    void sldrLM_Change();
    // "Update": clamps, packs, checks, sorts and writes the table to the records. False when two
    // loops start on the same segment (the message is shown, nothing written, the panel stays).
    bool cmdLM_Click();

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
