/*
 * Keeps two stacks of edit commands: changes done, newest last, and changes undone. push records a
 * change that has already been applied. undo and redo share step, which applies the newest command
 * of one stack and moves it to the other only when it worked.
 */
#include "editor/UndoHistory.h"

namespace quorvel {

void UndoHistory::push(std::unique_ptr<EditCommand> command) {
    // The redo stack is emptied even when the new command merges into the previous one.
    undone_.clear();
    if (!done_.empty() && done_.back()->mergeWith(*command)) return;
    done_.push_back(std::move(command));
    // Past Limit the oldest command is erased from the front, and every remaining pointer moves
    // down one place.
    if (done_.size() > Limit) done_.erase(done_.begin());
}

std::optional<EditEffect> UndoHistory::undo(EditTarget& target) {
    return step(done_, undone_, target, &EditCommand::undo);
}

std::optional<EditEffect> UndoHistory::redo(EditTarget& target) {
    return step(undone_, done_, target, &EditCommand::redo);
}

std::optional<EditEffect> UndoHistory::step(Stack& from, Stack& to, EditTarget& target,
                                            EditEffect (EditCommand::*apply)(EditTarget&)) {
    if (from.empty()) return std::nullopt;
    // A failed command is left on its own stack, and its effect is still returned so the caller
    // can see ok is false.
    const EditEffect effect = (from.back().get()->*apply)(target);
    if (effect.ok) {
        to.push_back(std::move(from.back()));
        from.pop_back();
    }
    return effect;
}

void UndoHistory::clear() {
    done_.clear();
    undone_.clear();
}

} // namespace quorvel
