/*
 * Carries out the menu's direct unit controls. Each command first emits aboutToAct and checks the
 * job slot and the port through prepare. It then either sends a message through the link at once
 * or starts a job on the slot (a run, error data or a header read), whose signals write into
 * ControlState and re-emit changed or their results. Editor state supplies the highlighted box or
 * channel and the box texts. Sending a parameter first switches the unit to its PC mode, and that
 * mode is remembered for the mode panel.
 */
#include "control/DeviceControl.h"

#include "control/AdjustMessage.h"
#include "control/RunJob.h"
#include "control/UnitQueryJobs.h"

namespace quorvel {

namespace {

// FieldCode values 0..5 are walked in order as a channel's light parameters.
constexpr int LightParameterCount = 6; // frequency .. waveform
// The mode panel's option index for "PC".
constexpr int PcMode = 1;

} // namespace

DeviceControl::DeviceControl(ControlState& state, const ControlContext& context, QObject* parent)
    : QObject(parent), s_(state), c_(context) {}

bool DeviceControl::prepare() {
    emit aboutToAct();
    // The port check, which may ask the user to open the port, happens only when no other job
    // holds the slot.
    return c_.slot.free() && checkPortOpen(c_.link, c_.host);
}

void DeviceControl::runSegments(RunMode mode) {
    if (!prepare()) return;
    s_.runMode = mode;
    s_.segmentsSent = 0;
    // The range is read once the unit has stopped, as the boxes stand then.
    auto range = [this, mode] {
        // The job calls this once the stop has been answered, so edits made in the meantime count.
        return runRange(mode, c_.editor.segmentBoxTexts[0], c_.editor.segmentBoxTexts[1],
                        c_.session.segmentCount);
    };
    auto* job = new RunJob(c_.link, c_.host, c_.compiler, c_.files, range, this);
    connect(job, &RunJob::sessionTimeRefreshed, this, &DeviceControl::sessionTimeRefreshed);
    // Each step of the run shows the count so far. The job has put the unit in its PC mode, so the
    // remembered mode follows.
    connect(job, &Job::progressed, this, [this, job] {
        s_.segmentsSent = job->segmentsSent();
        if (s_.rememberedMode != PcMode) s_.rememberedMode = PcMode;
        emit changed();
    });
    // The run is finished whatever its result, so the mode shown returns to Range.
    connect(job, &Job::finished, this, [this, job] {
        s_.segmentsSent = job->segmentsSent();
        s_.runMode = RunMode::Range;
        emit changed();
    });
    c_.slot.run(job);
}

void DeviceControl::stop() {
    emit aboutToAct();
    // The running job is cancelled even when the port is closed; the STOP SESSION then goes out
    // directly, not through a job.
    c_.slot.cancel();
    if (!checkPortOpen(c_.link, c_.host)) return;
    c_.link.stopSessionNow();
}

void DeviceControl::pauseAndGetStatus() {
    // The channel report is hidden before prepare, so it stays hidden even when nothing is sent.
    c_.link.setChannelReportVisible(false);
    if (!prepare()) return;
    c_.link.send(controlMessage(ControlSubCode::PausePlay));
}

bool DeviceControl::sendHighlightedInfo(int wholeChannel) {
    // A channel highlighted by its caption is sent whole.
    if (wholeChannel < 0) wholeChannel = c_.editor.highlightChannel;
    if (!prepare()) return false;
    // The mode change goes out before any parameter, so the unit takes them in PC mode.
    c_.link.sendModeChange(PcMode);
    s_.rememberedMode = PcMode;

    const SegmentView& view = c_.editor.view;
    if (wholeChannel >= 0 && wholeChannel < LedChannels) {
        bool sent = true;
        for (int p = 0; p < LightParameterCount; ++p) {
            const auto field = FieldCode(p);
            const QString text =
                field == FieldCode::Waveform ? QString() : view.text(field, wholeChannel);
            // sendParameter comes before `&& sent`, so every parameter is still sent after one
            // fails; the result is true only if all six went out.
            sent = sendParameter(field, wholeChannel, text, view.waveform[wholeChannel]) && sent;
        }
        return sent;
    }
    const FieldCode field = c_.editor.highlightField;
    const int index = c_.editor.highlightIndex;
    // A highlight outside the parameter boxes returns false with nothing more sent, although the
    // mode change has already gone out.
    if (field < FieldCode::Frequency || field > FieldCode::Volume || index < 0 ||
        index >= boxCount(field))
        return false;
    const int listIndex = field == FieldCode::Waveform ? view.waveform[index] : 0;
    return sendParameter(field, index, view.text(field, index), listIndex);
}

bool DeviceControl::sendHighlightedChannel() {
    const FieldCode field = c_.editor.highlightField;
    const int index = c_.editor.highlightIndex;
    // Start and end boxes both belong to their channel: the end boxes follow the four starts.
    const bool lightBox = (isLedField(field) && index >= 0 && index < LedSlots) ||
                          (field == FieldCode::Waveform && index >= 0 && index < LedChannels);
    // A channel highlighted by its caption is sent whether or not its box would count as a light
    // box.
    if (c_.editor.highlightChannel >= 0) return sendHighlightedInfo(c_.editor.highlightChannel);
    if (!lightBox) {
        c_.host.status("Highlight a box of the light channel to send first.", 5);
        return false;
    }
    // End boxes map back to their channel: with four channels, box 6 is channel 2.
    return sendHighlightedInfo(index % LedChannels);
}

bool DeviceControl::sendParameter(FieldCode parameter, int index, const QString& boxText,
                                  int listIndex) {
    const AdjustLimits limits{c_.session.minFrequency, c_.scales.frequencyScale, c_.session.format};
    const AdjustValue v = adjustValue(parameter, boxText, listIndex, limits);
    // The corrected text is written into the box even when the value then cannot be sent.
    if (v.correctedText) {
        if (QString* box = c_.editor.view.textOf(parameter, index)) *box = *v.correctedText;
        emit boxCorrected();
    }
    if (!v.value) {
        // The report line is tagged with the menu handler's name and the time of day.
        reportInconsistency(c_.consistency, "mnuSendInfo_Click ", v.problem, c_.host.timeOfDay());
        return false;
    }
    c_.link.send(adjustMessage(parameter, index, *v.value));
    return true;
}

void DeviceControl::openModePanel() {
    if (!prepare()) return;
    // A remembered mode outside 0..5 opens the panel on the nearest option.
    s_.modePanel.selected = std::clamp(s_.rememberedMode, 0, UnitModeCount - 1);
    s_.modePanel.visible = true;
    emit changed();
}

void DeviceControl::confirmMode() {
    // There is no aboutToAct here; the panel itself is what was open.
    if (!c_.slot.free() || !checkPortOpen(c_.link, c_.host)) return;
    // No selection (-1) or an out-of-range one falls back to PC mode.
    if (s_.modePanel.selected < 0 || s_.modePanel.selected >= UnitModeCount)
        s_.modePanel.selected = 1;
    const int mode = s_.modePanel.selected;
    c_.link.sendModeChange(mode);
    s_.rememberedMode = mode;
    s_.modePanel.visible = false;
    emit changed();
}

void DeviceControl::cancelModePanel() {
    s_.modePanel.visible = false;
    emit changed();
    emit modePanelCancelled();
}

void DeviceControl::getErrorData() {
    if (!prepare()) return;
    // The empty report clears the read-out before the job starts; only a finished job's report
    // replaces it.
    emit errorReport(QString());
    auto* job = new ErrorDataJob(c_.link, c_.host, this);
    connect(job, &Job::finished, this, [this, job](Job::Result r) {
        if (r == Job::Result::Done) emit errorReport(job->report());
    });
    c_.slot.run(job);
}

void DeviceControl::getSessionHeader() {
    if (!prepare()) return;
    // The flag is set before the read and set again on success.
    c_.session.headerFromUnit = true;
    auto* job = new HeaderReadJob(c_.link, c_.host, this);
    connect(job, &Job::finished, this, [this, job](Job::Result r) {
        if (r != Job::Result::Done) return;
        c_.session.headerLines = job->lines();
        c_.session.headerFromUnit = true;
        c_.session.headerPanelVisible = true;
        emit changed();
        emit headerReceived();
    });
    c_.slot.run(job);
}

} // namespace quorvel
