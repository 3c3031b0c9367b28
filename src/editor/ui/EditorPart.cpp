/*
 * Builds the window's editor area from one TextEditor, which is shared by the text grid and by a
 * GraphicsEditor with its own view; only one of the two views is visible at a time. The editor's
 * hooks are turned into this part's signals. The grid's edit actions are adopted into the window
 * menus, and the view-menu actions are created here. refreshViewMenu keeps the menu's captions and
 * check marks in step with the settings, and showGraphicsEditor swaps the visible view.
 */
#include "editor/ui/EditorPart.h"

#include "editor/GraphLayout.h"
#include "editor/ui/GraphicsEditorView.h"
#include "editor/ui/SegmentPopupMenu.h"
#include "editor/ui/TextEditorGrid.h"

#include <QAction>
#include <QMenu>

namespace quorvel {

EditorPart::EditorPart(const EditorPartContext& context, QWidget* parent)
    : WindowPart(parent), c_(context) {
    // The text editor is made first because the grid, the graphics editor and its view all take a
    // reference to it.
    editor_ = std::make_unique<TextEditor>(c_.state, c_.session, c_.files, c_.host, c_.consistency);
    // Each lambda only re-emits one of this part's signals. Their positions in the list decide
    // which hook each one serves.
    editor_->setHooks({
        [this](int n) { emit compileSegmentRequested(n); },
        [this] { emit compileRequested(); },
        [this] { emit sessionTimeStale(); },
        [this] { emit loopingManagerHideRequested(); },
        [this] { emit loopingManagerShowRequested(); },
        [this] { emit otherPanelsHideRequested(); },
    });
    grid_ = new TextEditorGrid(*editor_, parent);
    connect(grid_, &TextEditorGrid::refreshed, this, &EditorPart::viewChanged);

    graphicsEditor_ = std::make_unique<GraphicsEditor>(c_.state.graphics, c_.settings, c_.session,
                                                       c_.files, *editor_, c_.host, c_.consistency);
    graphicsView_ = new GraphicsEditorView(*graphicsEditor_, *editor_, parent);
    // The graphics view starts hidden behind the grid. showGraphicsEditor swaps the two.
    graphicsView_->hide();
    connect(graphicsView_, &GraphicsEditorView::refreshed, this, &EditorPart::viewChanged);
    // The option item of the segment menu names the sound view's switch.
    graphicsEditor_->soundViewEntered = [this](const QString& caption) {
        // The menu items are found by object name, and an item that is not found is skipped.
        const QMenu* popup = grid_->popupMenu().menu();
        if (auto* first = popup->findChild<QAction*>("mnuOpt1")) first->setText(caption);
        if (auto* second = popup->findChild<QAction*>("mnuOpt2")) second->setVisible(false);
    };

    adoptMenuAction(grid_->undoAction(), "mnuUndo");
    adoptMenuAction(grid_->redoAction(), "mnuRedo");
    adoptMenuAction(grid_->insertSegmentAction(), "mnuInsertSeg");
    adoptMenuAction(grid_->deleteSegmentAction(), "mnuDeleteSeg");
    adoptMenuAction(grid_->copySegmentsAction(), "mnuCopySegments");
    adoptMenuAction(grid_->pasteSegmentsAction(), "mnuPasteSegments");
    adoptMenuAction(grid_->swapRedGreenAction(), "mnuSwapRG");
    adoptMenuAction(grid_->swapRedBlueAction(), "mnuSwapRB");
    adoptMenuAction(grid_->swapGreenBlueAction(), "mnuSwapGB");

    editorType_ = addMenuAction("mnuDispType");
    // The action always switches to the editor that is not in use now, as read from the settings
    // at the moment it fires.
    connect(editorType_, &QAction::triggered, this,
            [this] { showGraphicsEditor(!c_.settings.useGraphicsEditor); });
    const char* const modeItems[] = {"mnuDispClr", "mnuDispFunc", "mnuDispSound"};
    for (int i = 0; i < 3; ++i) {
        viewModes_[i] = addMenuAction(modeItems[i]);
        viewModes_[i]->setCheckable(true);
        // The three modes are numbered 1 to 3, one above the array index. refreshViewMenu moves
        // the check mark afterwards.
        connect(viewModes_[i], &QAction::triggered, this, [this, mode = i + 1] {
            graphicsEditor_->setDisplayMode(mode);
            refreshViewMenu();
        });
    }
    graphOffset_ = addMenuAction("mnuAdjOffset");
    connect(graphOffset_, &QAction::triggered, graphicsView_, &GraphicsEditorView::adjustOffset);

    // goToSegment ignores segments outside 1 to segmentCount, so Page Up on the first segment and
    // Page Down on the last do nothing.
    addShortcut("actPreviousSegment", QKeySequence(Qt::Key_PageUp),
                [this] { goToSegment(c_.session.currentSegment - 1); });
    addShortcut("actNextSegment", QKeySequence(Qt::Key_PageDown),
                [this] { goToSegment(c_.session.currentSegment + 1); });
    refreshViewMenu();
}

EditorPart::~EditorPart() {
    // QPointer becomes null if the editor area has already deleted a view, and deleting null does
    // nothing. The views are deleted here, in the destructor body, so they go before the
    // unique_ptr editors they use.
    delete grid_;
    delete graphicsView_;
}

TextEditorGrid* EditorPart::grid() const {
    return grid_;
}

GraphicsEditorView* EditorPart::graphicsView() const {
    return graphicsView_;
}

void EditorPart::addShortcut(const QString& name, QKeySequence keys, std::function<void()> run) {
    auto* a = new QAction(this);
    a->setObjectName(name);
    a->setShortcut(keys);
    // With a window context the key fires whichever child of the window has focus. The actions are
    // kept in shortcuts_ for windowShortcuts.
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, std::move(run));
    shortcuts_ << a;
}

bool EditorPart::wantsShown(const QAction* action) const {
    // The views and the offset belong to the graphics editor.
    const bool graphicsItem = action == graphOffset_ || action == viewModes_[0] ||
                              action == viewModes_[1] || action == viewModes_[2];
    // Items that do not belong to the graphics editor are always shown.
    return !graphicsItem || c_.settings.useGraphicsEditor;
}

void EditorPart::refreshViewMenu() {
    const bool graphics = c_.settings.useGraphicsEditor;
    editorType_->setText(graphics ? "Use Text Editor" : "Use Graphics Editor");
    emit shownActionsChanged();
    // Only the action whose number equals the mode is checked. A mode outside 1 to 3 leaves all
    // three unchecked.
    const int mode = static_cast<int>(displayModeOf(c_.settings.displayMode));
    for (int i = 0; i < 3; ++i)
        viewModes_[i]->setChecked(mode == i + 1);
}

void EditorPart::commitAndHidePanels() {
    // The open edit is committed before the panel hides, so the edit's text is not lost when the
    // slider state is cleared.
    grid_->commitPendingEdit();
    editor_->hideSliderPanel();
    emit loopingManagerHideRequested();
}

void EditorPart::setClosingDown(bool closing) {
    grid_->setClosingDown(closing);
}

void EditorPart::showSegment(int segment) {
    editor_->showSegment(segment);
}

void EditorPart::goToSegment(int segment) {
    // An out-of-range or already-current segment returns before anything changes, and viewChanged
    // is not emitted.
    if (segment < 1 || segment > c_.session.segmentCount) return;
    if (segment == c_.session.currentSegment) return;
    // As if the segment slider had been moved there: a pending edit is committed first.
    c_.state.activeSegmentBox = 0;
    editor_->onSegmentSliderChanged(segment);
    emit viewChanged();
}

void EditorPart::sessionReplaced() {
    editor_->sessionReplaced();
}

void EditorPart::clearHistory() {
    editor_->clearHistory();
}

void EditorPart::refresh() {
    grid_->refresh();
}

void EditorPart::refreshWhiteChannel() {
    grid_->refresh();
    // In graphics mode the display mode is applied again, so the graph rows follow the white
    // channel's new visibility.
    if (c_.settings.useGraphicsEditor) graphicsEditor_->setDisplayMode(c_.settings.displayMode);
}

void EditorPart::showGraphicsEditor(bool on) {
    if (on) {
        // The graphics editor is entered before its view appears and left before its view hides.
        graphicsEditor_->enter();
        grid_->hide();
        graphicsView_->show();
    } else {
        graphicsEditor_->leave();
        graphicsView_->hide();
        grid_->show();
    }
    refreshViewMenu();
    emit editorSwitched(on);
}

void EditorPart::showSegmentRowAndSound(bool shown) {
    grid_->showSegmentRowAndSound(shown);
}

} // namespace quorvel
