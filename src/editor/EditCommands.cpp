/*
 * Undoes and redoes editor changes against an EditTarget by writing stored record bytes into the
 * working file. The list changes also adjust the session's segment count and navigation. Each
 * method returns an EditEffect holding whether the work succeeded, the segment to show, and a flag
 * that only the single-record change leaves false. Insert and delete pass the session's
 * segmentCount to the list helpers as the current length, so they must run in history order.
 */
#include "editor/EditCommands.h"

#include "editor/EditorState.h"
#include "editor/SegmentList.h"
#include "session/SessionState.h"

namespace quorvel {

namespace {

// Puts back the two things a list change moves: the current segment and the run-range end box.
void restore(EditTarget& t, const NavigationMark& mark) {
    t.session.currentSegment = mark.currentSegment;
    t.editor.segmentBoxTexts[1] = mark.lastRunSegment;
}

} // namespace

RecordChangeCommand::RecordChangeCommand(QString text, int segment, QByteArray before,
                                         QByteArray after, int mergeId)
    : EditCommand(std::move(text)), segment_(segment), before_(std::move(before)),
      after_(std::move(after)), mergeId_(mergeId) {}

EditEffect RecordChangeCommand::undo(EditTarget& t) {
    // The edited segment is the one returned for display; a failed write is reported only through
    // the first field.
    return {t.working.writeBytes(segment_, before_), segment_, false};
}

EditEffect RecordChangeCommand::redo(EditTarget& t) {
    return {t.working.writeBytes(segment_, after_), segment_, false};
}

bool RecordChangeCommand::mergeWith(const EditCommand& other) {
    const auto* o = dynamic_cast<const RecordChangeCommand*>(&other);
    // Merging needs the same nonzero id and the same segment. The merged command keeps its own
    // before bytes and takes the newer after bytes, so a slider dragged 10, 20, 30 under one id
    // undoes straight back to 10.
    if (!o || mergeId_ == 0 || o->mergeId_ != mergeId_ || o->segment_ != segment_) return false;
    after_ = o->after_;
    return true;
}

RecordsChangeCommand::RecordsChangeCommand(QString text, std::vector<Change> changes,
                                           int currentSegment)
    : EditCommand(std::move(text)), changes_(std::move(changes)), currentSegment_(currentSegment) {}

EditEffect RecordsChangeCommand::apply(EditTarget& t, bool back) {
    bool ok = true;
    for (const Change& c : changes_)
        ok = t.working.writeBytes(c.segment, back ? c.before : c.after) && ok;
    return {ok, currentSegment_, true};
}

EditEffect RecordsChangeCommand::undo(EditTarget& t) {
    return apply(t, true);
}

EditEffect RecordsChangeCommand::redo(EditTarget& t) {
    return apply(t, false);
}

InsertSegmentsCommand::InsertSegmentsCommand(QString text, int position,
                                             std::vector<QByteArray> inserted,
                                             NavigationMark before)
    : EditCommand(std::move(text)), position_(position), inserted_(std::move(inserted)),
      before_(std::move(before)) {}

EditEffect InsertSegmentsCommand::undo(EditTarget& t) {
    const int count = int(inserted_.size());
    // Removes as many records at the same position as redo inserted; if that fails, the count and
    // navigation are left as they were.
    if (!removeRecordsAt(t.working, t.session.segmentCount, position_, count)) return {false};
    t.session.segmentCount -= count;
    restore(t, before_);
    return {true, t.session.currentSegment, true};
}

EditEffect InsertSegmentsCommand::redo(EditTarget& t) {
    if (!insertRecordsAt(t.working, t.session.segmentCount, position_, inserted_)) return {false};
    t.session.segmentCount += int(inserted_.size());
    // The first inserted record becomes current, which matches the segment returned.
    t.session.currentSegment = position_;
    return {true, position_, true};
}

DeleteSegmentCommand::DeleteSegmentCommand(int position, QByteArray deleted, NavigationMark before,
                                           NavigationMark after)
    : EditCommand("Delete Segment"), position_(position), deleted_(std::move(deleted)),
      before_(std::move(before)), after_(std::move(after)) {}

EditEffect DeleteSegmentCommand::undo(EditTarget& t) {
    if (!insertRecordAt(t.working, t.session.segmentCount, position_, deleted_)) return {false};
    ++t.session.segmentCount;
    restore(t, before_);
    return {true, t.session.currentSegment, true};
}

EditEffect DeleteSegmentCommand::redo(EditTarget& t) {
    if (!removeRecordAt(t.working, t.session.segmentCount, position_)) return {false};
    --t.session.segmentCount;
    // Navigation after the delete comes from the mark stored with the command; nothing here
    // computes it.
    restore(t, after_);
    return {true, t.session.currentSegment, true};
}

} // namespace quorvel
