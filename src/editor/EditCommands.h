#pragma once
// The kinds of undoable change: one segment's record changed in place, segments inserted (one
// by Insert Segment, several by Paste Segments), a segment deleted. Each keeps the stored bytes it
// needs, so undoing restores them exactly.

#include "editor/UndoHistory.h"

#include <QByteArray>

namespace quorvel {

// A value commit, a channel switch, a preset, a swap, a time or range change, a pop-up choice.
class RecordChangeCommand : public EditCommand {
  public:
    // `mergeId` other than 0 joins successive changes with the same id (one dragged slider).
    RecordChangeCommand(QString text, int segment, QByteArray before, QByteArray after,
                        int mergeId = 0);

    EditEffect undo(EditTarget& target) override;
    EditEffect redo(EditTarget& target) override;
    bool mergeWith(const EditCommand& other) override;

  private:
    int segment_;
    QByteArray before_;
    QByteArray after_;
    int mergeId_;
};

// A change of several records at once (the Looping Manager's "Update" writes the loop fields of
// every segment): one step of the history.
class RecordsChangeCommand : public EditCommand {
  public:
    struct Change {
        int segment;
        QByteArray before;
        QByteArray after;
    };
    RecordsChangeCommand(QString text, std::vector<Change> changes, int currentSegment);

    EditEffect undo(EditTarget& target) override;
    EditEffect redo(EditTarget& target) override;

  private:
    EditEffect apply(EditTarget& target, bool back);
    std::vector<Change> changes_;
    int currentSegment_;
};

// Remembers where the navigation stood, so undoing a list change puts it back.
struct NavigationMark {
    int currentSegment = 1;
    QString lastRunSegment; // segmentBoxTexts(1)
};

// Records inserted at `position`, the first of them current once they are in.
class InsertSegmentsCommand : public EditCommand {
  public:
    InsertSegmentsCommand(QString text, int position, std::vector<QByteArray> inserted,
                          NavigationMark before);
    EditEffect undo(EditTarget& target) override;
    EditEffect redo(EditTarget& target) override;

  private:
    int position_;
    std::vector<QByteArray> inserted_;
    NavigationMark before_;
};

class DeleteSegmentCommand : public EditCommand {
  public:
    DeleteSegmentCommand(int position, QByteArray deleted, NavigationMark before,
                         NavigationMark after);
    EditEffect undo(EditTarget& target) override;
    EditEffect redo(EditTarget& target) override;

  private:
    int position_;
    QByteArray deleted_;
    NavigationMark before_;
    NavigationMark after_;
};

} // namespace quorvel
