#pragma once
// The editor's part of the window: the text editor grid or, in its place, the graphics editor,
// their commands in the Edit and View menus, and Page Up / Page Down between segments.

#include "editor/EditorState.h"
#include "editor/GraphicsEditor.h"
#include "editor/TextEditor.h"
#include "ui/WindowPart.h"

#include <QPointer>

#include <memory>

namespace quorvel {

class GraphicsEditorView;
class TextEditorGrid;

struct EditorPartContext {
    EditorState& state;
    SessionState& session;
    WorkFiles& files;
    Settings& settings;
    Host& host;
    ConsistencyState& consistency;
};

class EditorPart : public WindowPart {
    Q_OBJECT
  public:
    EditorPart(const EditorPartContext& context, QWidget* parent);
    ~EditorPart() override;

    TextEditor& editor() { return *editor_; }
    GraphicsEditor& graphicsEditor() { return *graphicsEditor_; }
    TextEditorGrid* grid() const;
    GraphicsEditorView* graphicsView() const;
    // Keys that act whichever box has the keyboard (Page Up, Page Down).
    QList<QAction*> windowShortcuts() const { return shortcuts_; }
    bool wantsShown(const QAction* action) const override;
    bool graphicsShown() const { return c_.settings.useGraphicsEditor; }

  public slots:
    // An edit still open is committed and the slider panel closes (before any command).
    void commitAndHidePanels();
    void setClosingDown(bool closing);
    void showSegment(int segment);
    // A segment made current from outside the grid (timeline, Page Up/Down).
    void goToSegment(int segment);
    void sessionReplaced();
    void clearHistory();
    // The white channel's controls were shown or hidden.
    void refreshWhiteChannel();
    // The grid shows the editor's state again (a box the controls corrected).
    void refresh();
    // Puts the graphics editor (or the text editor grid) into the editor area.
    void showGraphicsEditor(bool on);
    // The segment number row and the sound frame give their room to the DAC32 panel, and back.
    void showSegmentRowAndSound(bool shown);

  signals:
    // The editor asks of the parts beside it.
    void compileSegmentRequested(int segment);
    void compileRequested();
    void sessionTimeStale();
    void loopingManagerHideRequested();
    void loopingManagerShowRequested();
    void otherPanelsHideRequested();
    // What is shown changed (an edit, another segment): the timeline follows.
    void viewChanged();
    // The editor in the editor area changed; the window takes the size it was last used at.
    void editorSwitched(bool graphics);

  private:
    void addShortcut(const QString& name, QKeySequence keys, std::function<void()> run);
    void refreshViewMenu();

    EditorPartContext c_;
    std::unique_ptr<TextEditor> editor_;
    std::unique_ptr<GraphicsEditor> graphicsEditor_;
    // Owned by their Qt parent, the window's editor area; they use the editors above, so
    // whichever goes first, the views go before the editors.
    QPointer<TextEditorGrid> grid_;
    QPointer<GraphicsEditorView> graphicsView_;
    QAction* editorType_ = nullptr;
    std::array<QAction*, 3> viewModes_{};
    QAction* graphOffset_ = nullptr;
    QList<QAction*> shortcuts_;
};

} // namespace quorvel
