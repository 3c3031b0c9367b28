#include "editor/TextEditor.h"

#include "editor/EditCommands.h"
#include "editor/FieldCommit.h"

#include <algorithm>

namespace quorvel {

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
    host_.status("'" + proc + "' Error : " + description, 5);
}

bool TextEditor::editRecord(int n, const QString& what, Follow follow,
                            const std::function<void(SegmentRecord&)>& change, int mergeId) {
    const QByteArray before = files_.working().readBytes(n);
    auto r = readRecord(n, what);
    if (!r) return false;
    change(*r);
    if (!writeRecord(n, *r, what)) return false;
    runFollow(follow, n);
    recordChange(n, what, before, mergeId);
    return true;
}

void TextEditor::recordChange(int n, const QString& what, const QByteArray& before, int mergeId) {
    QByteArray after = files_.working().readBytes(n);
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
        ShowSegment(n);
        break;
    }
}

// --- Hooks

void TextEditor::compileSegment(int n) {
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
}

// --- Showing a segment

void TextEditor::ShowSegment(int n) {
    n = std::clamp(n, 1, std::max(1, session_.segmentCount));
    // Compiling repairs the record (time, range, limits), so the boxes show it repaired.
    compileSegment(n);
    const auto r = readRecord(n, "ShowSegment");
    if (r) FillSegmentView(s_.view, *r, session_);
    s_.txtSegNo[0] = QString::number(n);
    keepRunRangeValid();
    refreshNavigation();
    recomputeSessionTime();
    notify();
}

void TextEditor::sessionReplaced() {
    clearPending();
    s_.ClosingDown = false;
    closeSliderPanel();
    clearHighlights();
    s_.ActiveSegBox = 0;
    s_.txtSegNo = {QString::number(session_.CurrentSeg), QString::number(session_.CurrentSeg)};
    s_.sldrSeg.text.clear();
    refreshNavigation();
    history_.clear();
    notify();
}

// --- The focus model

void TextEditor::clearPending() {
    s_.EditPending = false;
    s_.EditField = FieldCode::None;
    s_.EditIndex = -1;
}

void TextEditor::clearHighlights() {
    s_.HighlightField = FieldCode::None;
    s_.HighlightIndex = -1;
    s_.TimeBoxHighlighted = false;
}

void TextEditor::highlightBox(FieldCode field, int index) {
    s_.HighlightField = field;
    s_.HighlightIndex = index;
}

void TextEditor::boxGotFocus(FieldCode field, int index) {
    if (index < 0 || index >= boxCount(field)) return;
    // The box comes back from another window with its edit still pending.
    if (s_.EditPending && s_.EditField == field && s_.EditIndex == index) return;
    if (s_.EditPending) CommitPendingEdit();
    s_.EditPending = true;
    s_.EditField = field;
    s_.EditIndex = index;
    if (field == FieldCode::Waveform || field == FieldCode::SndMod ||
        field == FieldCode::SndModPhs) {
        closeSliderPanel();
        clearHighlights();
        highlightBox(field, index);
        hideOtherPanels();
    }
    notify();
}

void TextEditor::boxLostFocus(FieldCode, int) {
    if (s_.EditField == FieldCode::None || s_.ClosingDown) return;
    commitBox(s_.EditField, s_.EditIndex);
}

void TextEditor::setBoxText(FieldCode field, int index, const QString& text) {
    QString* box = s_.view.textOf(field, index);
    if (!box) return;
    *box = text;
    if (field == FieldCode::SndMod) s_.view.cmboSndMod[index] = -1;
}

void TextEditor::CommitPendingEdit() {
    hideLoopingManager();
    if (s_.ClosingDown || s_.EditField == FieldCode::None) return;
    commitBox(s_.EditField, s_.EditIndex);
}

void TextEditor::closingDown() {
    s_.ClosingDown = true;
    clearPending();
}

void TextEditor::listChosen(FieldCode field, int index, int listIndex) {
    if (index < 0 || index >= boxCount(field)) return;
    if (s_.EditPending && (s_.EditField != field || s_.EditIndex != index)) CommitPendingEdit();
    if (field == FieldCode::Waveform) {
        s_.view.Combo1[index] = std::clamp(listIndex, 0, 3);
    } else if (field == FieldCode::SndMod) {
        if (listIndex < 0 || listIndex >= s_.view.cmboSndModEntries.size()) return;
        s_.view.cmboSndMod[index] = listIndex;
        s_.view.cmboSndModText[index] = s_.view.cmboSndModEntries[listIndex];
    } else {
        return;
    }
    commitBox(field, index, true);
}

void TextEditor::txtSndModPhs_Click(int index) {
    QString* box = s_.view.textOf(FieldCode::SndModPhs, index);
    if (!box) return;
    *box = *box == ZeroDegrees ? HalfTurnDegrees : ZeroDegrees;
    notify();
}

// The commit of one box: the typed text becomes the stored value, and the box shows what was
// stored. The pending edit is cleared first, so a commit never runs twice for one edit.
void TextEditor::commitBox(FieldCode field, int index, bool chosen) {
    clearPending();
    if (index < 0 || index >= boxCount(field)) return;
    const int seg = session_.CurrentSeg;
    const NumberFormat& fmt = session_.format;
    SegmentView& view = s_.view;
    QString* box = view.textOf(field, index);
    const QString what = fieldName(field);

    switch (field) {
    case FieldCode::Frequency:
        editRecord(seg, what, Follow::Compile, [&](SegmentRecord& r) {
            r.frequency[index] = CommitFreqText(*box, fmt, session_.fineFrequency, session_.minFrequency);
            *box = FreqText(r.frequency[index], fmt);
        });
        break;
    case FieldCode::Amplitude:
    case FieldCode::DcOffset:
    case FieldCode::DutyCycle:
    case FieldCode::Phase:
    case FieldCode::Volume:
        editRecord(seg, what, Follow::Compile, [&](SegmentRecord& r) {
            const uint8_t v = CommitByteText(*box, fmt);
            *box = ByteText(v);
            *ByteSlot(field, index, r) = v;
        });
        break;
    case FieldCode::Pitch:
        editRecord(seg, what, Follow::Compile, [&](SegmentRecord& r) {
            r.pitch[index] = static_cast<float>(CommitPitchText(*box, fmt));
            *box = PitchText(r.pitch[index], fmt);
        });
        break;
    case FieldCode::Waveform:
        editRecord(seg, what, Follow::Compile, [&](SegmentRecord& r) {
            if (r.waveform[index] != view.Combo1[index])
                r.waveform[index] = uint8_t(view.Combo1[index]);
        });
        break;
    case FieldCode::SegmentTime:
        editRecord(seg, what, Follow::CompileAndTime, [&](SegmentRecord& r) {
            *box = normalizeTimeText(*box, fmt);
            r.segmentTime = *box;
        });
        break;
    case FieldCode::SndMod:
        commitSoundModulation(index, chosen);
        break;
    case FieldCode::SndModPhs:
        editRecord(seg, what, Follow::Compile, [&](SegmentRecord& r) {
            r.flags = WithModulationPhase(r.flags, index, *box);
        });
        break;
    case FieldCode::None:
        break;
    }
    notify();
}

void TextEditor::commitSoundModulation(int side, bool chosen) {
    const int seg = session_.CurrentSeg;
    const QString what = fieldName(FieldCode::SndMod);
    const auto r = readRecord(seg, what);
    if (!r) return;
    SegmentView& view = s_.view;
    const int shown = SoundModListIndex(*r, side, session_.whiteEnabled);
    const auto code = SoundModFollowCode(view.cmboSndMod[side], view.cmboSndModText[side]);
    // A typed text that names no entry changes nothing, and neither does leaving the list as it
    // was shown: without the white channel a white follow shows as blue and must stay white.
    if (!code || (!chosen && view.cmboSndMod[side] == shown)) {
        view.cmboSndMod[side] = shown;
        view.cmboSndModText[side] = view.cmboSndModEntries.value(shown);
        return;
    }
    editRecord(seg, what, Follow::Compile, [&](SegmentRecord& rec) {
        rec.flags = WithSoundModulation(rec.flags, side, *code);
    });
}

} // namespace quorvel
