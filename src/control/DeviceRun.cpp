// Live runs: segments compiled for the preview and played one by one, each sent only when the
// unit says it may be, and Stop.

#include "control/DeviceControl.h"
#include "control/RunMessage.h"
#include "link/LinkTime.h"
#include "link/StatusResponse.h"

namespace quorvel {

namespace {

constexpr float ReplyPatience = 3.0f; // seconds before the user is asked whether to keep waiting
constexpr int FlowCleared = 0;

class RunningFlag {
  public:
    explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningFlag() { flag_ = false; }

  private:
    bool& flag_;
};

} // namespace

// The unit reported an error (unitAbort) or the port closed: the run cannot go on.
bool DeviceControl::aborted() const {
    return c_.link.state().unitAbort || !c_.link.portOpen();
}

// A rejected message also shows the failed flow state while the link sends it again; only a link
// that gave up (linkAbort) has failed.
bool DeviceControl::linkFailed() const {
    const LinkState& ls = c_.link.state();
    return ls.linkFlowState == Flow::Failed && ls.linkAbort;
}

bool DeviceControl::stopped() const {
    return s_.runStop || c_.wait.shouldGiveUp();
}

bool DeviceControl::waitForReply() {
    LinkState& ls = c_.link.state();
    float start = c_.host.timeOfDay();
    ls.unitAbort = false;
    ls.linkAbort = false;
    for (;;) {
        c_.host.yield();
        if (secondsSince(c_.host.timeOfDay(), start) > ReplyPatience) {
            const Answer a = c_.host.message(
                "The Quorvel has not responded to a message.\nDo you want to keep waiting?",
                Buttons::OkCancel, Icon::Warning, "Quorvel not responding");
            if (a == Answer::Cancel) return false;
            start = c_.host.timeOfDay();
        }
        if (aborted() || stopped() || linkFailed()) return false;
        if (ls.linkFlowState == Flow::Normal) return true;
    }
}

bool DeviceControl::runSegments(RunMode mode) {
    if (s_.running) return false;
    RunningFlag running(s_.running);
    s_.runMode = mode;
    s_.segmentsSent = 0;
    prepare();
    LinkState& ls = c_.link.state();

    ls.linkFlowState = FlowCleared;
    const bool stopSent = c_.link.stopSessionNow();
    s_.runStop = false;
    if (!stopSent || !waitForReply()) {
        s_.runMode = RunMode::Range;
        return false;
    }
    if (hooks.refreshLoopsAndTime) hooks.refreshLoopsAndTime();

    const RunRange range = runRange(mode, c_.editor.segmentBoxTexts[0],
                                    c_.editor.segmentBoxTexts[1], c_.session.segmentCount);
    ls.linkFlowState = FlowCleared;
    bool played = c_.link.sendModeChange(1) && waitForReply();
    if (played) {
        s_.rememberedMode = 1;
        const LoopLookup loopAt = [this](int segment) {
            const auto r = c_.files.working().read(segment);
            if (!r || !r->loopStarts()) return LoopStartInfo{};
            return LoopStartInfo{true, r->loopRepeat, r->loopLength};
        };
        played = walkRun(range, loopAt,
                         [this](int segment, bool last) { return playSegment(segment, last); });
    }
    s_.runMode = RunMode::Range;
    return played;
}

// Asks the unit whether it may take segment data; waits out a "wait before sending".
bool DeviceControl::askPermission() {
    LinkState& ls = c_.link.state();
    for (;;) {
        // The flow state is cleared before the question goes out, so a quick answer is not lost.
        ls.linkFlowState = FlowCleared;
        c_.link.queue(controlMessage(ControlSubCode::RequestOkToSend));
        c_.wait.stopRequested = false;
        c_.wait.cancelRequested = false;
        for (;;) {
            if (aborted() || stopped() || linkFailed()) return false;
            if (ls.linkFlowState == Flow::OkToSend) return true;
            if (ls.linkFlowState == Flow::WaitOver) break; // ask again
            c_.host.yield();
        }
    }
}

bool DeviceControl::playSegment(int segment, bool last) {
    if (stopped()) return false;
    const auto compiled = c_.compiler.previewSegment(segment);
    if (!compiled) {
        c_.host.message("Segment " + QString::number(segment) + " could not be read.", Buttons::Ok,
                        Icon::Warning);
        return false;
    }
    if (!askPermission()) return false;

    LinkState& ls = c_.link.state();
    ls.linkFlowState = FlowCleared;
    c_.link.queue(runSegmentMessage(*compiled, last));
    for (;;) {
        if (aborted() || stopped() || linkFailed()) return false;
        if (ls.linkFlowState == Flow::Normal) break;
        c_.host.yield();
    }
    ++s_.segmentsSent;
    return true;
}

void DeviceControl::stop() {
    if (hooks.hideEditorPanels) hooks.hideEditorPanels();
    s_.runStop = true;
    c_.link.stopSessionNow();
}

} // namespace quorvel
