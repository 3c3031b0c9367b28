// The device controls besides the run: pause, the highlighted parameter, the mode panel, the
// error data and the stored session's header.

#include "control/DeviceControl.h"

#include "control/AdjustMessage.h"
#include "link/StatusResponse.h"

namespace quorvel {

namespace {

constexpr int ErrorReportAddress = 0x0B94;
constexpr int LightParameterCount = 6; // frequency .. waveform

} // namespace

DeviceControl::DeviceControl(ControlState& state, const ControlContext& context)
    : s_(state), c_(context) {}

void DeviceControl::prepare() {
    if (hooks.commitPendingEdit) hooks.commitPendingEdit();
    if (hooks.hideEditorPanels) hooks.hideEditorPanels();
}

void DeviceControl::pauseAndGetStatus() {
    prepare();
    c_.link.state().view.channelReportVisible = false;
    if (!c_.link.checkPortOpen()) return;
    c_.link.queue(controlMessage(ControlSubCode::PausePlay));
}

bool DeviceControl::sendHighlightedInfo(int wholeChannel) {
    prepare();
    if (!c_.link.sendModeChange(1)) return false;
    s_.rememberedMode = 1;
    c_.host.yield();

    const SegmentView& view = c_.editor.view;
    if (wholeChannel >= 0 && wholeChannel < LedChannels) {
        bool sent = true;
        for (int p = 0; p < LightParameterCount; ++p) {
            const auto field = FieldCode(p);
            const QString text =
                field == FieldCode::Waveform ? QString() : view.text(field, wholeChannel);
            sent = sendParameter(field, wholeChannel, text, view.waveform[wholeChannel]) && sent;
        }
        return sent;
    }
    const FieldCode field = c_.editor.highlightField;
    const int index = c_.editor.highlightIndex;
    if (field < FieldCode::Frequency || field > FieldCode::Volume || index < 0 ||
        index >= boxCount(field))
        return false;
    const int listIndex = field == FieldCode::Waveform ? view.waveform[index] : 0;
    return sendParameter(field, index, view.text(field, index), listIndex);
}

bool DeviceControl::sendParameter(FieldCode parameter, int index, const QString& boxText,
                                  int listIndex) {
    const AdjustLimits limits{c_.session.minFrequency, c_.scales.frequencyScale, c_.session.format};
    const AdjustValue v = adjustValue(parameter, boxText, listIndex, limits);
    if (v.correctedText) {
        if (QString* box = c_.editor.view.textOf(parameter, index)) *box = *v.correctedText;
        if (hooks.boxCorrected) hooks.boxCorrected();
    }
    if (!v.value) {
        reportInconsistency(c_.consistency, "mnuSendInfo_Click ", v.problem, c_.host.timeOfDay());
        return false;
    }
    c_.link.queue(adjustMessage(parameter, index, *v.value));
    return true;
}

void DeviceControl::openModePanel() {
    prepare();
    if (!c_.link.checkPortOpen()) return;
    s_.modePanel.selected = std::clamp(s_.rememberedMode, 0, UnitModeCount - 1);
    s_.modePanel.visible = true;
}

void DeviceControl::confirmMode() {
    if (!c_.link.checkPortOpen()) return;
    if (s_.modePanel.selected < 0 || s_.modePanel.selected >= UnitModeCount)
        s_.modePanel.selected = 1;
    const int mode = s_.modePanel.selected;
    c_.link.sendModeChange(mode);
    s_.rememberedMode = mode;
    c_.host.yield();
    s_.modePanel.visible = false;
}

void DeviceControl::cancelModePanel() {
    s_.modePanel.visible = false;
    if (hooks.hideUploadPanels) hooks.hideUploadPanels();
}

void DeviceControl::getErrorData() {
    prepare();
    if (!c_.link.checkPortOpen()) return;
    LinkState& ls = c_.link.state();
    ls.view.readoutText.clear();
    ls.errorDataRequested = true;
    c_.link.queue(addressMessage(CommandCode::ReadMemory, ErrorReportAddress));
}

void DeviceControl::getSessionHeader() {
    prepare();
    if (!c_.link.checkPortOpen()) return;
    c_.session.headerFromUnit = true;
    s_.headerReader.start();
    c_.link.queue(controlMessage(ControlSubCode::RequestHeader1));
}

void DeviceControl::headerBlockArrived(int code, const QByteArray& data) {
    SessionHeaderReader& reader = s_.headerReader;
    // A block nobody asked for, or not the one asked for, is only logged by the link.
    if (!reader.active() || code != reader.nextRequest()) return;
    const auto progress = reader.addBlock(data);
    if (progress == SessionHeaderReader::Progress::NeedMore) {
        c_.link.queue(controlMessage(uint8_t(reader.nextRequest())));
        return;
    }
    if (progress == SessionHeaderReader::Progress::Incomplete)
        c_.host.status("The session header from the Quorvel has no end marker.", 5);
    c_.session.headerLines = reader.lines();
    c_.session.headerFromUnit = true;
    c_.session.headerPanelVisible = true;
    LinkState& ls = c_.link.state();
    ls.view.getSessionHeaderEnabled = false;
    ls.linkFlowState = Flow::Normal;
    if (hooks.headerReceived) hooks.headerReceived();
}

} // namespace quorvel
