#pragma once
// The open session as the main window holds it: counters, file names, header lines, loop table
// and the editing options every subsystem reads. The segments themselves live in the working
// copy (WorkFiles::working()), never in memory.

#include "session/LoopTable.h"
#include "session/NormalizeSegment.h"
#include "session/NumberText.h"

#include <QString>
#include <array>

namespace quorvel {

constexpr int HeaderLineCount = 6;
using HeaderLines = std::array<QString, HeaderLineCount>;

struct SessionState {
    int TopSegNum = 1;
    int CurrentSeg = 1;

    QString CurrentFile;  // full path of the session file, or the scratch path
    QString SessionName;  // file title without ".QVw"; empty for the scratch session
    QString Caption;      // the main window's caption
    bool SessionUnchanged = true;

    HeaderLines txtSesHedr;   // the six boxes of the header panel
    HeaderLines SavedHeader;  // the session's saved header lines
    bool HeaderFromUnit = false;
    bool HeaderPanelVisible = false;

    bool OpenWithoutDialog = false;
    QString PendingOpenPath;
    QString PendingOpenTitle;

    LoopTable loops;

    NumberFormat format;
    bool FineFreq = false;
    float MinFreq = CoarseMinFreq;
    bool WhiteEnabled = true;

    NormalizeOptions normalizeOptions() const { return {format, MinFreq}; }
};

} // namespace quorvel
