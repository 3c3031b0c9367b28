#pragma once
// The user's direct controls of the unit: play a range of segments (or the whole session) live,
// stop, pause and get status, send the highlighted parameter, set the unit's mode, and fetch its
// error data and the header of the session stored in it. What waits for the unit runs as a job
// on the unit's job slot; the rest is sent at once.

#include "compiler/Compiler.h"
#include "control/ControlState.h"
#include "editor/EditorState.h"
#include "link/Link.h"
#include "link/UnitJobSlot.h"
#include "session/ConsistencyReport.h"
#include "session/WorkFiles.h"

#include <QObject>

namespace quorvel {

struct ControlContext {
    Link& link;
    Host& host;
    SessionState& session;
    WorkFiles& files;
    SessionCompiler& compiler;
    EditorState& editor;
    ConsistencyState& consistency;
    const ScaleFactors& scales;
    UnitJobSlot& slot;
};

class DeviceControl : public QObject {
    Q_OBJECT
  public:
    DeviceControl(ControlState& state, const ControlContext& context, QObject* parent = nullptr);

    ControlState& state() { return s_; }

    // "Run Segments" (RunMode::Range) and "Run entire Session".
    void runSegments(RunMode mode);
    // "Stop": a run ends before its next segment (any other job is cancelled) and the unit
    // stops playing.
    void stop();
    // "Pause and get status": the unit pauses (or plays on) and reports its channels.
    void pauseAndGetStatus();
    // "Send highlighted info": the highlighted box's parameter, or (wholeChannel, or a channel
    // highlighted by its caption) the six light parameters of the channel, to the unit at once.
    bool sendHighlightedInfo(int wholeChannel = -1);
    // "Send highlighted channel": the whole light channel of the highlighted box; without a
    // light box highlighted, the status bar says what to do and nothing is sent.
    bool sendHighlightedChannel();
    // "Set Quorvel mode": the panel, its Okay (with the option chosen) and its Cancel.
    void openModePanel();
    void selectMode(int option) { s_.modePanel.selected = option; }
    void confirmMode();
    void cancelModePanel();
    // "Get Error Data from Quorvel".
    void getErrorData();
    // "Get Session Header".
    void getSessionHeader();

  signals:
    // Before a control acts: the editor commits an edit still open and hides its panels.
    void aboutToAct();
    // A box's text was corrected to the limit that was sent.
    void boxCorrected();
    // The unit's header is in the session's header lines.
    void headerReceived();
    // The unit's error report, for the read-out panel.
    void errorReport(const QString& text);
    void sessionTimeRefreshed();
    // The mode panel's Cancel: the store panel closes as well.
    void modePanelCancelled();
    void changed();

  private:
    // Commits the open edit and hides the editing panels; false when the command cannot talk to
    // the unit now (another job runs, or the user would not open the port).
    bool prepare();
    bool sendParameter(FieldCode parameter, int index, const QString& boxText, int listIndex);

    ControlState& s_;
    ControlContext c_;
};

} // namespace quorvel
