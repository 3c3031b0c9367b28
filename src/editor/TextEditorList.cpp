// Channel switches, inserting, deleting and swapping segments, the segment option pop-up, and
// undo/redo of all of them.

#include "editor/EditCommands.h"
#include "editor/SegmentList.h"
#include "editor/TextEditor.h"

namespace quorvel {

namespace {

const char* const channelNames[] = {"Red", "Green", "Blue", "White"};

} // namespace

void TextEditor::chkClrActv_MouseUp(int channel, bool checked) {
    if (channel < 0 || channel >= LedChannels) return;
    CommitPendingEdit();
    closeSliderPanel();
    hideLoopingManager();
    editRecord(session_.CurrentSeg, QString("Switch ") + channelNames[channel] + " Channel",
               Follow::Compile, [&](SegmentRecord& r) {
                   r.channelActive[channel] = checked ? -1 : 0;
                   s_.view.chkClrActv[channel] = checked;
               });
    notify();
}

void TextEditor::chkSndActv_MouseUp(bool checked) {
    CommitPendingEdit();
    closeSliderPanel();
    hideLoopingManager();
    editRecord(session_.CurrentSeg, "Switch Sound", Follow::Compile, [&](SegmentRecord& r) {
        r.soundActive = checked ? -1 : 0;
        s_.view.chkSndActv = checked;
    });
    notify();
}

void TextEditor::InsertSegment() {
    CommitPendingEdit();
    if (session_.segmentCount >= MaxSegments) {
        host_.message("Can not add segment!\nThe maximum number of segment in a session is " +
                      QString::number(MaxSegments));
        return;
    }
    const int current = session_.CurrentSeg;
    const auto p = readRecord(current, "mnuInsertSeg_Click");
    if (!p) return;
    const auto x = current < session_.segmentCount ? readRecord(current + 1, "mnuInsertSeg_Click") : p;
    if (!x) return;

    const NavigationMark before{current, s_.txtSegNo[1]};
    const int position = current + 1;
    if (!InsertRecordAt(files_.working(), session_.segmentCount, position,
                        encodeRecord(RampSegment(*p, *x)))) {
        reportError("mnuInsertSeg_Click", "the working copy could not be rebuilt");
        return;
    }
    ++session_.segmentCount;
    session_.CurrentSeg = position;
    closeSliderPanel();
    compileSession();
    recomputeSessionTime();
    ShowSegment(position);
    history_.push(std::make_unique<InsertSegmentCommand>(
        position, files_.working().readBytes(position), before));
    notify();
}

void TextEditor::DeleteSegment() {
    CommitPendingEdit();
    if (session_.segmentCount <= 1) {
        host_.message("Can not delete segment!\nA session must contain at least one segment");
        return;
    }
    const int position = session_.CurrentSeg;
    const QByteArray deleted = files_.working().readBytes(position);
    const NavigationMark before{position, s_.txtSegNo[1]};
    if (deleted.isEmpty() || !RemoveRecordAt(files_.working(), session_.segmentCount, position)) {
        reportError("mnuDeleteSeg_Click", "the working copy could not be rebuilt");
        return;
    }
    --session_.segmentCount;
    session_.CurrentSeg = std::min(session_.CurrentSeg, session_.segmentCount);
    closeSliderPanel();
    compileSession();
    recomputeSessionTime();
    ShowSegment(session_.CurrentSeg);
    history_.push(std::make_unique<DeleteSegmentCommand>(
        position, deleted, before, NavigationMark{session_.CurrentSeg, s_.txtSegNo[1]}));
    notify();
}

void TextEditor::SwapChannels(int a, int b) {
    if (a < 0 || b < 0 || a >= LedChannels || b >= LedChannels || a == b) return;
    CommitPendingEdit();
    editRecord(session_.CurrentSeg, QString("Swap ") + channelNames[a] + " and " + channelNames[b],
               Follow::Show, [&](SegmentRecord& r) { SwapChannelValues(r, a, b); });
}

void TextEditor::gofigure_stuff(const PopupTarget& target) {
    CommitPendingEdit();
    int seg2use = target.labelSegNum;
    const float now = host_.timeOfDay();
    if (seg2use < 1) {
        reportInconsistency(consistency_, "gofigure_stuff ",
                          " 'seg2use' (" + QString::number(seg2use) + ") < 1 . ", now);
        seg2use = 1;
    }
    seg2use = repairSegmentNumber(consistency_, "gofigure_stuff ", "seg2use", seg2use,
                                  session_.segmentCount, now);
    const QByteArray before = files_.working().readBytes(seg2use);
    auto r = readRecord(seg2use, "gofigure_stuff");
    if (!r) return;
    PopupMenuModel menu = PopupMenuFor(target, *r, session_.whiteEnabled);

    // The items that act at once act on the segment the menu was opened on.
    const int savedCurrent = session_.CurrentSeg;
    session_.CurrentSeg = seg2use;
    const auto item = runPopup ? runPopup(menu) : std::nullopt;
    if (item && ChoosePopupItem(menu, *item, *r)) writeRecord(seg2use, *r, "gofigure_stuff");
    session_.CurrentSeg = savedCurrent;

    r = readRecord(seg2use, "gofigure_stuff");
    if (!r) return;
    ApplyPopupCommand(menu, *r);
    writeRecord(seg2use, *r, "gofigure_stuff");
    recordChange(seg2use, "Segment Options", before);
    if (seg2use == session_.CurrentSeg) ShowSegment(seg2use);
    notify();
}

// --- Undo and redo

void TextEditor::applyEffect(const EditEffect& effect, const QString& proc) {
    if (!effect.ok) {
        reportError(proc, "the working copy could not be changed");
        return;
    }
    if (effect.listChanged) {
        compileSession();
    } else {
        session_.CurrentSeg = std::clamp(effect.segment, 1, session_.segmentCount);
    }
    ShowSegment(session_.CurrentSeg);
}

void TextEditor::undo() {
    stepHistory(true);
}

void TextEditor::redo() {
    stepHistory(false);
}

void TextEditor::stepHistory(bool back) {
    // A value still being typed is a change of its own, made before the step.
    CommitPendingEdit();
    closeSliderPanel();
    EditTarget target{files_.working(), session_, s_};
    const auto effect = back ? history_.undo(target) : history_.redo(target);
    if (effect) applyEffect(*effect, back ? "mnuUndo_Click" : "mnuRedo_Click");
    notify();
}

void TextEditor::clearHistory() {
    history_.clear();
    notify();
}

} // namespace quorvel
