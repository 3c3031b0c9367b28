#pragma once
// The editor's undo history: the changes made to the session, newest last, and the ones undone,
// ready to be redone.

#include "session/RecordFile.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace quorvel {

struct SessionState;
struct EditorState;

// What an undoable change acts on: the working copy and the session's counters.
struct EditTarget {
    RecordFile& working;
    SessionState& session;
    EditorState& editor;
};

// What an undo or a redo touched, so the editor can show and compile it afterwards.
struct EditEffect {
    bool ok = true;
    int segment = 1;
    bool listChanged = false; // segments were inserted or removed: the whole session changed
};

class EditCommand {
  public:
    explicit EditCommand(QString text) : text_(std::move(text)) {}
    virtual ~EditCommand() = default;
    const QString& text() const { return text_; }

    virtual EditEffect undo(EditTarget& target) = 0;
    virtual EditEffect redo(EditTarget& target) = 0;
    // Takes a later change into this one (the moves of one dragged slider); false when they
    // are separate changes.
    virtual bool mergeWith(const EditCommand&) { return false; }

  private:
    QString text_;
};

class UndoHistory {
  public:
    // Older changes are forgotten beyond this many.
    static constexpr size_t Limit = 500;

    // Records a change that has already been made; forgets what was undone before it.
    void push(std::unique_ptr<EditCommand> command);
    bool canUndo() const { return !done_.empty(); }
    bool canRedo() const { return !undone_.empty(); }
    QString undoText() const { return canUndo() ? done_.back()->text() : QString(); }
    QString redoText() const { return canRedo() ? undone_.back()->text() : QString(); }

    // Nothing when there is nothing to undo or redo. A change that fails stays where it was.
    std::optional<EditEffect> undo(EditTarget& target);
    std::optional<EditEffect> redo(EditTarget& target);
    void clear();

  private:
    using Stack = std::vector<std::unique_ptr<EditCommand>>;
    // Applies the newest change of `from` and moves it to `to` when it worked.
    static std::optional<EditEffect> step(Stack& from, Stack& to, EditTarget& target,
                                          EditEffect (EditCommand::*apply)(EditTarget&));

    Stack done_;
    Stack undone_;
};

} // namespace quorvel
