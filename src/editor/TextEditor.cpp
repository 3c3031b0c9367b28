/*
 * Runs the text editor's boxes. Focusing a box starts a pending edit, and that edit is committed
 * when the box loses focus or another box takes it. commitBox turns the box text into a stored
 * value through editRecord, which reads the record, changes it, writes it back, runs a follow-up
 * hook and pushes an undo command holding the raw bytes before and after. Every change ends by
 * calling notify, so the widgets and the graphics editor re-read the shared state. While
 * closingDown is set, no commit runs.
 */
#include "editor/TextEditor.h"

#include "editor/EditCommands.h"
#include "editor/FieldCommit.h"

#include <algorithm>

namespace quorvel {

// Only references are kept, so the state, session, files and host must outlive the editor.
TextEditor::TextEditor(EditorState& state, SessionState& session, WorkFiles& files, Host& host,
                       ConsistencyState& consistency, EditorHooks hooks)
    : s_(state), session_(session), files_(files), host_(host), consistency_(consistency),
      hooks_(std::move(hooks)) {}

// --- Records and the undo record of their changes

std::optional<SegmentRecord> TextEditor::readRecord(int n, const QString& proc) const {
    auto r = files_.working().read(n);
    if (!r)
        reportError(proc,
                    "segment " + QString::number(n) + " could not be read from the working copy");
    return r;
}

bool TextEditor::writeRecord(int n, const SegmentRecord& r, const QString& proc) {
    if (files_.working().write(n, r)) return true;
    reportError(proc,
                "segment " + QString::number(n) + " could not be written to the working copy");
    return false;
}

void TextEditor::reportError(const QString& proc, const QString& description) const {
    host_.message("'" + proc + "' Error : " + description, Buttons::Ok, Icon::Warning);
}

bool TextEditor::editRecord(int n, const QString& what, Follow follow,
                            const std::function<void(SegmentRecord&)>& change, int mergeId) {
    // The bytes are taken before the change so undo can restore them. They are empty when the
    // record cannot be read, and recordChange then records nothing.
    const QByteArray before = files_.working().readBytes(n);
    auto r = readRecord(n, what);
    if (!r) return false;
    change(*r);
    if (!writeRecord(n, *r, what)) return false;
    // The follow-up runs before the after-bytes are taken, so the undo entry includes the repairs
    // compiling makes to the record.
    runFollow(follow, n);
    recordChange(n, what, before, mergeId);
    return true;
}

bool TextEditor::editSegment(int n, const QString& what,
                             const std::function<void(SegmentRecord&)>& change, int mergeId) {
    // Unlike commitBox, this refreshes the boxes itself, for changes made from outside them.
    if (!editRecord(n, what, Follow::Compile, change, mergeId)) return false;
    // The boxes keep showing the current segment as it is now, and Undo knows it has work.
    if (n == session_.currentSegment)
        if (const auto r = files_.working().read(n)) fillSegmentView(s_.view, *r, session_);
    notify();
    return true;
}

void TextEditor::recordChange(int n, const QString& what, const QByteArray& before, int mergeId) {
    QByteArray after = files_.working().readBytes(n);
    // No history entry is made for an unreadable record or for a change that left every byte the
    // same.
    if (before.isEmpty() || after.isEmpty() || before == after) return;
    history_.push(
        std::make_unique<RecordChangeCommand>(what, n, before, std::move(after), mergeId));
}

void TextEditor::runFollow(Follow follow, int n) {
    switch (follow) {
    case Follow::Nothing:
        break;
    case Follow::Compile:
        compileSegment(n);
        break;
    case Follow::CompileAndTime:
        compileSegment(n);
        recomputeSessionTime();
        break;
    case Follow::Time:
        recomputeSessionTime();
        break;
    case Follow::Show:
        showSegment(n);
        break;
    }
}

// --- Hooks

void TextEditor::compileSegment(int n) {
    // Each hook is optional; one that is not set does nothing.
    if (hooks_.compileSegment) hooks_.compileSegment(n);
}
void TextEditor::compileSession() {
    if (hooks_.compileSession) hooks_.compileSession();
}
void TextEditor::recomputeSessionTime() {
    if (hooks_.recomputeSessionTime) hooks_.recomputeSessionTime();
}
void TextEditor::hideLoopingManager() {
    if (hooks_.hideLoopingManager) hooks_.hideLoopingManager();
}
void TextEditor::hideOtherPanels() {
    if (hooks_.hideOtherPanels) hooks_.hideOtherPanels();
}
void TextEditor::notify() {
    if (viewChanged) viewChanged();
    if (graphicsChanged) graphicsChanged();
}

// --- Showing a segment

void TextEditor::showSegment(int n) {
    // The number is kept inside 1..segmentCount, and at least 1 even when the count is 0.
    n = std::clamp(n, 1, std::max(1, session_.segmentCount));
    // Compiling repairs the record (time, range, limits), so the boxes show it repaired.
    compileSegment(n);
    const auto r = readRecord(n, "ShowSegment");
    // If the read fails, the boxes keep their old texts, but the segment number box still changes.
    if (r) fillSegmentView(s_.view, *r, session_);
    s_.segmentBoxTexts[0] = QString::number(n);
    keepRunRangeValid();
    refreshNavigation();
    recomputeSessionTime();
    notify();
}

void TextEditor::sessionReplaced() {
    // A replaced session drops its pending edit and every undo entry, because those entries name
    // records of the previous session.
    clearPending();
    s_.closingDown = false;
    closeSliderPanel();
    clearHighlights();
    s_.activeSegmentBox = 0;
    s_.segmentBoxTexts = {QString::number(session_.currentSegment),
                          QString::number(session_.currentSegment)};
    s_.segmentSlider.text.clear();
    refreshNavigation();
    history_.clear();
    notify();
}

// --- The focus model

void TextEditor::clearPending() {
    s_.editPending = false;
    s_.editField = FieldCode::None;
    s_.editIndex = -1;
}

void TextEditor::clearHighlights() {
    s_.highlightField = FieldCode::None;
    s_.highlightIndex = -1;
    s_.highlightChannel = -1;
    s_.timeBoxHighlighted = false;
}

void TextEditor::highlightBox(FieldCode field, int index) {
    s_.highlightField = field;
    s_.highlightIndex = index;
    s_.highlightChannel = -1;
}

void TextEditor::highlightWholeChannel(int channel) {
    if (channel < 0 || channel >= LedChannels) return;
    if (s_.editPending) commitPendingEdit();
    closeSliderPanel();
    clearHighlights();
    s_.highlightChannel = channel;
    notify();
}

void TextEditor::boxGotFocus(FieldCode field, int index) {
    if (index < 0 || index >= boxCount(field)) return;
    // The box comes back from another window with its edit still pending.
    if (s_.editPending && s_.editField == field && s_.editIndex == index) return;
    // The previous box is committed before this box's edit begins.
    if (s_.editPending) commitPendingEdit();
    s_.editPending = true;
    s_.editField = field;
    s_.editIndex = index;
    // List boxes close the slider panel and are highlighted here.
    if (field == FieldCode::Waveform || field == FieldCode::SoundModulation ||
        field == FieldCode::SoundModulationPhase) {
        closeSliderPanel();
        clearHighlights();
        highlightBox(field, index);
        hideOtherPanels();
    }
    notify();
}

void TextEditor::boxLostFocus(FieldCode, int) {
    // The edit that was pending is committed, whatever box reports the loss of focus.
    if (s_.editField == FieldCode::None || s_.closingDown) return;
    commitBox(s_.editField, s_.editIndex);
}

void TextEditor::setBoxText(FieldCode field, int index, const QString& text) {
    QString* box = s_.view.textOf(field, index);
    if (!box) return;
    *box = text;
    // -1 marks a typed modulation text that does not come from the list.
    if (field == FieldCode::SoundModulation) s_.view.modulationSource[index] = -1;
    // A command run from the keyboard (paste, insert, undo) commits the edit while the box keeps
    // the focus: what is typed next is a new edit of that box, committed when it is left.
    if (s_.editField == FieldCode::None && !s_.closingDown) {
        s_.editPending = true;
        s_.editField = field;
        s_.editIndex = index;
    }
}

void TextEditor::commitPendingEdit() {
    hideLoopingManager();
    if (s_.closingDown) return;
    // A pending graph edit is committed before any box edit.
    if (commitGraphEdit) commitGraphEdit();
    if (s_.editField == FieldCode::None) return;
    commitBox(s_.editField, s_.editIndex);
}

void TextEditor::setClosingDown(bool closing) {
    s_.closingDown = closing;
    if (closing) clearPending();
}

void TextEditor::listChosen(FieldCode field, int index, int listIndex) {
    if (index < 0 || index >= boxCount(field)) return;
    // Another box's pending edit is committed first. A pending edit of this box is replaced by the
    // commit below.
    if (s_.editPending && (s_.editField != field || s_.editIndex != index)) commitPendingEdit();
    if (field == FieldCode::Waveform) {
        s_.view.waveform[index] = std::clamp(listIndex, 0, 3);
    } else if (field == FieldCode::SoundModulation) {
        if (listIndex < 0 || listIndex >= s_.view.modulationEntries.size()) return;
        s_.view.modulationSource[index] = listIndex;
        s_.view.modulationText[index] = s_.view.modulationEntries[listIndex];
    } else {
        return;
    }
    // chosen lets commitSoundModulation store a list choice even when it matches the entry already
    // shown.
    commitBox(field, index, true);
}

void TextEditor::toggleModulationPhase(int index) {
    QString* box = s_.view.textOf(FieldCode::SoundModulationPhase, index);
    if (!box) return;
    *box = *box == ZeroDegrees ? HalfTurnDegrees : ZeroDegrees;
    notify();
}

// The commit of one box: the typed text becomes the stored value, and the box shows what was
// stored. The pending edit is cleared first, so a commit never runs twice for one edit.
void TextEditor::commitBox(FieldCode field, int index, bool chosen) {
    // Clearing the pending edit first also covers the early return below.
    clearPending();
    if (index < 0 || index >= boxCount(field)) return;
    const int seg = session_.currentSegment;
    const NumberFormat& fmt = session_.format;
    SegmentView& view = s_.view;
    // The box is null for a waveform, and the waveform case never dereferences it.
    QString* box = view.textOf(field, index);
    const QString what = fieldName(field);

    switch (field) {
    case FieldCode::Frequency:
        editRecord(seg, what, Follow::Compile, [&](SegmentRecord& r) {
            // The box is rewritten with the stored value, so it shows what the commit actually
            // kept.
            r.frequency[index] =
                commitFrequencyText(*box, fmt, session_.fineFrequency, session_.minFrequency);
            *box = frequencyText(r.frequency[index], fmt);
        });
        break;
    case FieldCode::Amplitude:
    case FieldCode::DcOffset:
    case FieldCode::DutyCycle:
    case FieldCode::Phase:
    case FieldCode::Volume:
        editRecord(seg, what, Follow::Compile, [&](SegmentRecord& r) {
            const uint8_t v = commitByteText(*box, fmt);
            *box = byteText(v);
            *byteSlot(field, index, r) = v;
        });
        break;
    case FieldCode::Pitch:
        editRecord(seg, what, Follow::Compile, [&](SegmentRecord& r) {
            r.pitch[index] = static_cast<float>(commitPitchText(*box, fmt));
            *box = pitchText(r.pitch[index], fmt);
        });
        break;
    case FieldCode::Waveform:
        editRecord(seg, what, Follow::Compile, [&](SegmentRecord& r) {
            // The list index is the waveform code, and an unchanged code leaves the record's bytes
            // equal, so no undo entry is made.
            if (r.waveform[index] != view.waveform[index])
                r.waveform[index] = uint8_t(view.waveform[index]);
        });
        break;
    case FieldCode::SegmentTime:
        // A new segment time also changes the session's total time.
        editRecord(seg, what, Follow::CompileAndTime, [&](SegmentRecord& r) {
            *box = normalizeTimeText(*box, fmt);
            r.segmentTime = *box;
        });
        break;
    case FieldCode::SoundModulation:
        commitSoundModulation(index, chosen);
        break;
    case FieldCode::SoundModulationPhase:
        editRecord(seg, what, Follow::Compile,
                   [&](SegmentRecord& r) { r.flags = withModulationPhase(r.flags, index, *box); });
        break;
    case FieldCode::None:
        break;
    }
    notify();
}

void TextEditor::commitSoundModulation(int side, bool chosen) {
    const int seg = session_.currentSegment;
    const QString what = fieldName(FieldCode::SoundModulation);
    const auto r = readRecord(seg, what);
    if (!r) return;
    SegmentView& view = s_.view;
    // shown is the entry the stored flags would display, with a white follow shown as blue when
    // the white channel is absent.
    const int shown = soundModulationListIndex(*r, side, session_.whiteEnabled);
    const auto code =
        soundModulationFollowCode(view.modulationSource[side], view.modulationText[side]);
    // A typed text that names no entry changes nothing, and neither does leaving the list as it
    // was shown: without the white channel a white follow shows as blue and must stay white.
    if (!code || (!chosen && view.modulationSource[side] == shown)) {
        view.modulationSource[side] = shown;
        view.modulationText[side] = view.modulationEntries.value(shown);
        return;
    }
    editRecord(seg, what, Follow::Compile, [&](SegmentRecord& rec) {
        rec.flags = withSoundModulation(rec.flags, side, *code);
    });
}

} // namespace quorvel
