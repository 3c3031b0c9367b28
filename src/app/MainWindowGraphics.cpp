// The graphics editor's place in the main window: "Use Graphics Editor" puts it in the editor
// area in place of the text editor grid (and back), the View menu's three views and "Graph
// offset", and the window size the graphics editor is used at.

#include "app/MainWindow.h"
#include "editor/GraphicsEditor.h"
#include "editor/ui/GraphicsEditorView.h"
#include "editor/ui/SegmentPopupMenu.h"
#include "editor/ui/TextEditorGrid.h"

#include <QAction>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QScreen>

namespace quorvel {

namespace {

const char* const ViewItems[] = {"mnuDispClr", "mnuDispFunc", "mnuDispSound", "mnuAdjOffset"};

// Runs once when the window is first shown: the editor chosen in the last run comes back then,
// after the start-up sequence has made the scratch session.
class FirstShowFilter : public QObject {
  public:
    FirstShowFilter(QObject* parent, std::function<void()> onShow)
        : QObject(parent), onShow_(std::move(onShow)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && onShow_) {
            auto run = std::move(onShow_);
            onShow_ = nullptr;
            run();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> onShow_;
};

// The separator that follows "Graph offset" in the View menu; it goes and comes with the views.
QAction* separatorAfter(QAction* item) {
    for (QObject* owner : item->associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(owner);
        if (!menu) continue;
        const QList<QAction*> items = menu->actions();
        const qsizetype at = items.indexOf(item);
        if (at >= 0 && at + 1 < items.size() && items[at + 1]->isSeparator()) return items[at + 1];
    }
    return nullptr;
}

// In the graphics editor the editor area takes the height the window gives it; in the text
// editor the grid keeps its own height and the rest of the column takes up the slack.
void letEditorAreaGrow(QLayout* editorArea, bool grow) {
    auto* column = qobject_cast<QBoxLayout*>(editorArea->parent());
    if (!column) return;
    for (int i = 0; i < column->count(); ++i) {
        QLayoutItem* item = column->itemAt(i);
        if (item->layout() == editorArea)
            column->setStretch(i, grow ? 1 : 0);
        else if (item->spacerItem())
            column->setStretch(i, grow ? 0 : 1);
    }
}

} // namespace

void MainWindow::wireGraphics() {
    graphicsEditor_ =
        std::make_unique<GraphicsEditor>(ctx_.editor.graphics, ctx_.settings, ctx_.session,
                                         ctx_.files, *editor_, host_, ctx_.consistency);
    graphicsView_ =
        std::make_unique<GraphicsEditorView>(*graphicsEditor_, *editor_, centralWidget());
    graphicsView_->hide();
    editorArea_->addWidget(graphicsView_.get());

    // The option item of the segment menu names the sound view's switch.
    graphicsEditor_->soundViewEntered = [this](const QString& caption) {
        const QMenu* popup = grid_->popupMenu().menu();
        if (auto* first = popup->findChild<QAction*>("mnuOpt1")) first->setText(caption);
        if (auto* second = popup->findChild<QAction*>("mnuOpt2")) second->setVisible(false);
    };

    bindAction("mnuDispType",
               [this](bool) { showGraphicsEditor(!ctx_.settings.useGraphicsEditor); });
    const int modes[] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        const int mode = modes[i];
        QAction* item = action(ViewItems[i]);
        item->setCheckable(true);
        bindAction(ViewItems[i], [this, mode](bool) {
            graphicsEditor_->setDisplayMode(mode);
            refreshGraphicsMenus();
        });
    }
    bindAction("mnuAdjOffset", [this](bool) { graphicsView_->adjustOffset(); });
    // Other commands may show every item of their level again; the View menu puts its own
    // right each time it opens.
    for (QObject* owner : action("mnuDispType")->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner))
            connect(menu, &QMenu::aboutToShow, this, &MainWindow::refreshGraphicsMenus);

    installEventFilter(new FirstShowFilter(this, [this] {
        if (ctx_.settings.useGraphicsEditor) showGraphicsEditor(true);
        refreshGraphicsMenus();
    }));
}

void MainWindow::refreshGraphicsMenus() {
    const bool graphics = ctx_.settings.useGraphicsEditor;
    action("mnuDispType")->setText(graphics ? "Use Text Editor" : "Use Graphics Editor");
    for (const char* name : ViewItems)
        action(name)->setVisible(graphics);
    if (QAction* separator = separatorAfter(action("mnuAdjOffset")))
        separator->setVisible(graphics);
    const int mode = static_cast<int>(displayModeOf(ctx_.settings.displayMode));
    for (int i = 0; i < 3; ++i)
        action(ViewItems[i])->setChecked(mode == i + 1);
}

void MainWindow::showGraphicsEditor(bool on) {
    if (on) {
        graphicsEditor_->enter();
        grid_->hide();
        graphicsView_->show();
        letEditorAreaGrow(editorArea_, true);
        // The window's least size follows the editor now shown before the stored size is applied.
        centralWidget()->layout()->activate();
        layout()->activate();
        // The size the graphics editor was last used at, never below a size it can be worked in
        // (the editor scrolls inside a smaller window, so the window's least size is no guide)
        // nor past the screen.
        QSize size(ctx_.settings.graphicsWindowWidth / TwipsPerScreenPixel,
                   ctx_.settings.graphicsWindowHeight / TwipsPerScreenPixel);
        size = size.expandedTo(minimumSizeHint()).expandedTo(QSize(900, 640));
        if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size());
        resize(size);
    } else {
        ctx_.settings.graphicsWindowHeight = height() * TwipsPerScreenPixel;
        ctx_.settings.graphicsWindowWidth = width() * TwipsPerScreenPixel;
        graphicsEditor_->leave();
        graphicsView_->hide();
        grid_->show();
        letEditorAreaGrow(editorArea_, false);
    }
    refreshGraphicsMenus();
}

} // namespace quorvel
