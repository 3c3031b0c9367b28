// The text editor's place in the main window: the grid, its hooks into the compiler and the
// session commands, and its actions in the Edit menu.

#include "app/MainWindow.h"
#include "compiler/ui/LoopingManagerPanel.h"
#include "editor/ui/TextEditorGrid.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

namespace quorvel {

// Replaces the placeholder action stored under objectName with replacement. The replacement takes
// the name and text, and keeps its own shortcut unless it has none. It is inserted before the
// placeholder in every menu holding it. Nothing happens if either action is missing.
void MainWindow::adoptAction(const QString& objectName, QAction* replacement) {
    QAction* placeholder = actions_.value(objectName);
    if (!placeholder || !replacement) return;
    replacement->setObjectName(objectName);
    replacement->setText(placeholder->text());
    if (replacement->shortcut().isEmpty()) replacement->setShortcut(placeholder->shortcut());
    for (QMenu* menu : findChildren<QMenu*>())
        if (menu->actions().contains(placeholder)) menu->insertAction(placeholder, replacement);
    // From now on, lookups of this name in actions_ give the replacement. The placeholder is
    // deleted, which also takes it out of its menus.
    actions_.insert(objectName, replacement);
    delete placeholder;
}

void MainWindow::wireEditor() {
    editor_ = std::make_unique<TextEditor>(ctx_.editor, ctx_.session, ctx_.files, host_,
                                           ctx_.consistency);
    editor_->setHooks({
        [this](int n) { compiler_.compileSegment(n); },
        [this] { compiler_.compileSession(); },
        [this] { refreshSessionTime(); },
        [this] { loopingManager_->hide(); },
        [this] { loopingManager_->openPanel(); },
        [this] {
            if (hideOtherPanels) hideOtherPanels();
        },
    });
    // Each update of the loop table goes through editor_->recordChanges under the name "Loop
    // table", so the edit is recorded as one change.
    loopingManager_->asOneChange = [this](const std::function<bool()>& update) {
        return editor_->recordChanges("Loop table", update);
    };
    grid_ = std::make_unique<TextEditorGrid>(*editor_, centralWidget());
    editorArea_->addWidget(grid_.get());

    // These function members let the other wiring reach the grid and editor without holding them.
    // They stay empty until this method has run.
    commitPendingEdit = [this] { grid_->commitPendingEdit(); };
    showSegment = [this](int n) { editor_->showSegment(n); };
    sessionReplaced = [this] { editor_->sessionReplaced(); };
    sessionClosed = [this] { editor_->clearHistory(); };
    hidePanels = [this] { editor_->hideSliderPanel(); };
    setClosingDown = [this](bool closing) { grid_->setClosingDown(closing); };
    setSegmentTimeTip = [this](const QString& tip) { grid_->setSegmentTimeTip(tip); };

    // grid_ must exist before these calls, because each replacement action is taken from it.
    adoptAction("mnuInsertSeg", grid_->insertSegmentAction());
    adoptAction("mnuDeleteSeg", grid_->deleteSegmentAction());
    adoptAction("mnuSwapRG", grid_->swapRedGreenAction());
    adoptAction("mnuSwapRB", grid_->swapRedBlueAction());
    adoptAction("mnuSwapGB", grid_->swapGreenBlueAction());
    adoptAction("mnuUndo", grid_->undoAction());
    adoptAction("mnuRedo", grid_->redoAction());
}

} // namespace quorvel
