#pragma once
// The user's direct controls of the unit: play a range of segments (or the whole session) live,
// stop, pause and get status, send the highlighted parameter, set the unit's mode, and fetch its
// error data and the header of the session stored in it. Each builds its messages, queues them on
// the link and, where it must, waits (yielding) for the replies the link turns into flow states.

#include "compiler/Compiler.h"
#include "control/ControlState.h"
#include "editor/EditorState.h"
#include "link/Link.h"
#include "session/ConsistencyReport.h"
#include "session/WorkFiles.h"

#include <functional>

namespace quorvel {

struct ControlContext {
    Link& link;
    Host& host;
    WaitFlags& wait;
    SessionState& session;
    WorkFiles& files;
    SessionCompiler& compiler;
    EditorState& editor;
    ConsistencyState& consistency;
    const ScaleFactors& scales;
};

// What the controls ask of the windows; each may be left empty.
struct ControlHooks {
    std::function<void()> commitPendingEdit;   // the editor's open edit
    std::function<void()> hideEditorPanels;    // the slider panel and the Looping Manager
    std::function<void()> refreshLoopsAndTime; // the loop table and the session time
    std::function<void()> hideUploadPanels;    // the store panel; closes an open upload image
    std::function<void()> boxCorrected;        // a box's text was corrected: show it
    std::function<void()> headerReceived;      // the unit's header is in the header panel
};

class DeviceControl {
  public:
    DeviceControl(ControlState& state, const ControlContext& context);

    ControlState& state() { return s_; }
    ControlHooks hooks;

    // "Run Segments" (RunMode::Range) and "Run entire Session". True when every segment of the
    // range was played.
    bool runSegments(RunMode mode);
    // "Stop": the run ends before its next segment and the unit stops playing.
    void stop();
    // "Pause and get status": the unit pauses (or plays on) and reports its channels.
    void pauseAndGetStatus();
    // "Send highlighted info": the highlighted box's parameter, or (wholeChannel) the six light
    // parameters of the channel, to the unit at once.
    bool sendHighlightedInfo(int wholeChannel = -1);
    // "Set Quorvel mode": the panel, its Okay (with the option chosen) and its Cancel.
    void openModePanel();
    void selectMode(int option) { s_.modePanel.selected = option; }
    void confirmMode();
    void cancelModePanel();
    // "Get Error Data from Quorvel".
    void getErrorData();
    // "Get Session Header".
    void getSessionHeader();
    // One header block arrived from the unit (the link's hook).
    void headerBlockArrived(int code, const QByteArray& data);

    // Waits for the reply to what was sent. False when the run is to be abandoned: the user gave
    // up in the "Quorvel not responding" box, the unit reported an error, the link failed, or
    // Stop or Cancel Command was chosen.
    bool waitForReply();

  private:
    void prepare(); // commits the open edit and hides the editing panels
    bool aborted() const;
    bool linkFailed() const;
    bool stopped() const;
    bool playSegment(int segment, bool last);
    bool askPermission();
    bool sendParameter(FieldCode parameter, int index, const QString& boxText, int listIndex);

    ControlState& s_;
    ControlContext c_;
};

} // namespace quorvel
