// Channel switches, inserting, deleting and swapping segments, the segment option pop-up, and
// undo/redo of all of them.

#include "editor/EditCommands.h"
#include "editor/SegmentList.h"
#include "editor/TextEditor.h"
#include "session/SegmentFile.h"

namespace quorvel {

namespace {

// setChannelActive and swapChannels index this only after checking the channel against
// LedChannels.
const char* const channelNames[] = {"Red", "Green", "Blue", "White"};

} // namespace

// A channel outside 0..LedChannels-1 does nothing. Any pending edit is committed first, so it
// becomes its own undo step. The switch is then stored in the current segment's record and
// compiled.
void TextEditor::setChannelActive(int channel, bool checked) {
    if (channel < 0 || channel >= LedChannels) return;
    commitPendingEdit();
    closeSliderPanel();
    hideLoopingManager();
    editRecord(session_.currentSegment, QString("Switch ") + channelNames[channel] + " Channel",
               Follow::Compile, [&](SegmentRecord& r) {
                   // The record holds an active switch as -1 and an inactive one as 0, while the
                   // view mirror holds a bool. Both are set inside the same change so they stay in
                   // step.
                   r.channelActive[channel] = checked ? -1 : 0;
                   s_.view.channelActive[channel] = checked;
               });
    notify();
}

void TextEditor::setSoundActive(bool checked) {
    commitPendingEdit();
    closeSliderPanel();
    hideLoopingManager();
    // Same path as the channel switches, for the sound switch: -1 on, 0 off, then a compile.
    editRecord(session_.currentSegment, "Switch Sound", Follow::Compile, [&](SegmentRecord& r) {
        r.soundActive = checked ? -1 : 0;
        s_.view.soundActive = checked;
    });
    notify();
}

// Adds a new segment after the current one, built by rampSegment from the current record and the
// next. At the last segment the current record is passed as both. For example, with segment 3 of 5
// current, records 3 and 4 are read, the new record goes in at 4, segment 4 becomes current and
// the count becomes 6. A full session is refused with a message.
void TextEditor::insertSegment() {
    commitPendingEdit();
    if (session_.segmentCount >= MaxSegments) {
        host_.message("Can not add segment!\nThe maximum number of segment in a session is " +
                      QString::number(MaxSegments));
        return;
    }
    const int current = session_.currentSegment;
    const auto p = readRecord(current, "mnuInsertSeg_Click");
    if (!p) return;
    const auto x =
        current < session_.segmentCount ? readRecord(current + 1, "mnuInsertSeg_Click") : p;
    if (!x) return;

    // Taken before the insert, so undo can put back the current segment and the run range end as
    // they were.
    const NavigationMark before{current, s_.segmentBoxTexts[1]};
    const int position = current + 1;
    if (!insertRecordAt(files_.working(), session_.segmentCount, position,
                        encodeRecord(rampSegment(*p, *x)))) {
        reportError("mnuInsertSeg_Click", "the working copy could not be rebuilt");
        return;
    }
    ++session_.segmentCount;
    session_.currentSegment = position;
    closeSliderPanel();
    // Every later segment moves up by one, so the whole session is compiled and its time
    // recomputed, not just the new record.
    compileSession();
    recomputeSessionTime();
    showSegment(position);
    // The new record is read back after the compile, so a redo restores the bytes exactly as
    // compiled.
    history_.push(std::make_unique<InsertSegmentsCommand>(
        "Insert Segment", position, std::vector{files_.working().readBytes(position)}, before));
    notify();
}

// A session never drops below one segment. The removed bytes are kept for undo, and an empty read
// counts as a failure before anything is removed.
void TextEditor::deleteSegment() {
    commitPendingEdit();
    if (session_.segmentCount <= 1) {
        host_.message("Can not delete segment!\nA session must contain at least one segment");
        return;
    }
    const int position = session_.currentSegment;
    const QByteArray deleted = files_.working().readBytes(position);
    const NavigationMark before{position, s_.segmentBoxTexts[1]};
    if (deleted.isEmpty() || !removeRecordAt(files_.working(), session_.segmentCount, position)) {
        reportError("mnuDeleteSeg_Click", "the working copy could not be rebuilt");
        return;
    }
    --session_.segmentCount;
    // Deleting the last segment would leave currentSegment past the end. The clamp moves it to the
    // new last one: deleting 5 of 5 makes 4 current.
    session_.currentSegment = std::min(session_.currentSegment, session_.segmentCount);
    closeSliderPanel();
    compileSession();
    recomputeSessionTime();
    showSegment(session_.currentSegment);
    // The navigation from before and after the delete are both stored, so undo and redo each
    // restore their own current segment and run range.
    history_.push(std::make_unique<DeleteSegmentCommand>(
        position, deleted, before, NavigationMark{session_.currentSegment, s_.segmentBoxTexts[1]}));
    notify();
}

void TextEditor::swapChannels(int a, int b) {
    if (a < 0 || b < 0 || a >= LedChannels || b >= LedChannels || a == b) return;
    commitPendingEdit();
    editRecord(session_.currentSegment,
               QString("Swap ") + channelNames[a] + " and " + channelNames[b], Follow::Show,
               [&](SegmentRecord& r) { swapChannelValues(r, a, b); });
}

void TextEditor::showSegmentMenu(const PopupTarget& target) {
    commitPendingEdit();
    int segmentToUse = target.labelSegment;
    const float now = host_.timeOfDay();
    // A label segment below 1 is reported as an inconsistency and set to 1. repairSegmentNumber
    // then checks it again against segmentCount.
    if (segmentToUse < 1) {
        reportInconsistency(consistency_, "gofigure_stuff ",
                            " 'seg2use' (" + QString::number(segmentToUse) + ") < 1 . ", now);
        segmentToUse = 1;
    }
    segmentToUse = repairSegmentNumber(consistency_, "gofigure_stuff ", "seg2use", segmentToUse,
                                       session_.segmentCount, now);
    // The raw bytes are taken before both writes below. That way the menu choice and the pop-up
    // command are recorded together as one Segment Options step.
    const QByteArray before = files_.working().readBytes(segmentToUse);
    auto r = readRecord(segmentToUse, "gofigure_stuff");
    if (!r) return;
    PopupMenuModel menu = popupMenuFor(target, *r, session_.whiteEnabled);

    // The items that act at once act on the segment the menu was opened on.
    const int savedCurrent = session_.currentSegment;
    session_.currentSegment = segmentToUse;
    // Without a runPopup handler the menu counts as dismissed. A chosen item is written back only
    // when choosePopupItem returns true.
    const auto item = runPopup ? runPopup(menu) : std::nullopt;
    if (item && choosePopupItem(menu, *item, *r)) writeRecord(segmentToUse, *r, "gofigure_stuff");
    session_.currentSegment = savedCurrent;

    // The record is read again after the choice, so applyPopupCommand starts from what is now
    // stored.
    r = readRecord(segmentToUse, "gofigure_stuff");
    if (!r) return;
    applyPopupCommand(menu, *r);
    writeRecord(segmentToUse, *r, "gofigure_stuff");
    recordChange(segmentToUse, "Segment Options", before);
    // Redisplays only when the clicked segment is the one the boxes show.
    if (segmentToUse == session_.currentSegment) showSegment(segmentToUse);
    notify();
}

// --- Undo and redo

bool TextEditor::recordChanges(const QString& what, const std::function<bool()>& change) {
    // Snapshots every record, runs `change`, then compares record by record. Only records that
    // differ go into the step, and no step is pushed when nothing changed. A record numbered
    // beyond the count from before `change` is never compared.
    commitPendingEdit();
    std::vector<QByteArray> before;
    for (int k = 1; k <= session_.segmentCount; ++k)
        before.push_back(files_.working().readBytes(k));
    const bool result = change();
    std::vector<RecordsChangeCommand::Change> changes;
    for (int k = 1; k <= session_.segmentCount; ++k) {
        QByteArray after = files_.working().readBytes(k);
        if (size_t(k) <= before.size() && after != before[size_t(k - 1)])
            changes.push_back({k, before[size_t(k - 1)], std::move(after)});
    }
    if (!changes.empty())
        history_.push(std::make_unique<RecordsChangeCommand>(what, std::move(changes),
                                                             session_.currentSegment));
    notify();
    return result;
}

void TextEditor::applyEffect(const EditEffect& effect, const QString& proc) {
    if (!effect.ok) {
        reportError(proc, "the working copy could not be changed");
        return;
    }
    // The loop table lives in the records' loop fields: whatever was restored, the table
    // follows it.
    refreshLoopTable();
    // A step that changed the segment list recompiles the whole session and keeps currentSegment
    // as it stands. Any other step makes the effect's segment current, clamped to 1..segmentCount,
    // e.g. 9 in an 8-segment session becomes 8.
    if (effect.listChanged) {
        compileSession();
    } else {
        session_.currentSegment = std::clamp(effect.segment, 1, session_.segmentCount);
    }
    showSegment(session_.currentSegment);
}

void TextEditor::refreshLoopTable() {
    // Rebuilt only from the first segmentCount records, so any bytes beyond the count are ignored.
    session_.loops = loopTableFromRecords(files_.working().readFirst(session_.segmentCount));
}

void TextEditor::undo() {
    stepHistory(true);
}

void TextEditor::redo() {
    stepHistory(false);
}

void TextEditor::stepHistory(bool back) {
    // A value still being typed is a change of its own, made before the step.
    commitPendingEdit();
    closeSliderPanel();
    EditTarget target{files_.working(), session_, s_};
    const auto effect = back ? history_.undo(target) : history_.redo(target);
    // With nothing to undo or redo the effect is empty, and only the view is notified.
    if (effect) applyEffect(*effect, back ? "mnuUndo_Click" : "mnuRedo_Click");
    notify();
}

void TextEditor::clearHistory() {
    history_.clear();
    notify();
}

} // namespace quorvel
