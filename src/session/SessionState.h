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
    int segmentCount = 1;
    int currentSegment = 1;

    QString currentFile; // full path of the session file, or the scratch path
    QString sessionName; // file title without ".QVw"; empty for the scratch session
    QString caption;     // the main window's caption
    bool unchanged = true;

    HeaderLines headerLines;    // the six boxes of the header panel
    HeaderLines savedHeader;    // the session's saved header lines
    HeaderLines headerBaseline; // the header as last opened, saved or started: the changed test
    bool headerFromUnit = false;
    bool headerPanelVisible = false;

    LoopTable loops;

    NumberFormat format;
    bool fineFrequency = false;
    float minFrequency = CoarseMinFreq;
    bool whiteEnabled = true;

    NormalizeOptions normalizeOptions() const { return {format, minFrequency}; }
};

} // namespace quorvel
