// The main window as users of desktop programs expect it: menus with their levels, a toolbar of
// the most used commands, keyboard mnemonics and shortcuts, "Open Recent", and a window that
// comes back where it was left, at the size its editor needs, and never off the visible screens.

#include "app/MainWindow.h"
#include "app/ToolbarIcons.h"
#include "app/WindowPreferences.h"
#include "diagnostics/ui/DiagnosticsPart.h"
#include "editor/GraphLayout.h"
#include "editor/ui/EditorPart.h"
#include "firmware/ui/FirmwarePart.h"
#include "session/ui/SessionPart.h"
#include "ui/MenuTable.h"
#include "ui/WindowPart.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <functional>
#include <vector>

namespace quorvel {

namespace {

struct ToolbarCommand {
    const char* action;
    ToolbarIcon icon;
};

const ToolbarCommand ToolbarCommands[] = {
    {"mnuNewSession", ToolbarIcon::New},
    {"mnuOpen", ToolbarIcon::Open},
    {"mnuSave", ToolbarIcon::Save},
    {nullptr, {}},
    {"mnuUndo", ToolbarIcon::Undo},
    {"mnuRedo", ToolbarIcon::Redo},
    {nullptr, {}},
    {"mnuInsertSeg", ToolbarIcon::InsertSegment},
    {"mnuDeleteSeg", ToolbarIcon::DeleteSegment},
    {nullptr, {}},
    {"mnuAccessCommPort", ToolbarIcon::OpenPort},
    {"mnuUpLodSeshn", ToolbarIcon::Upload},
    {"mnuRunSeg", ToolbarIcon::Run},
    {"mnuStop", ToolbarIcon::Stop},
};

// Gives every item of a menu that has none a mnemonic: the first letter of its caption not yet
// taken in that menu. Captions change while the program runs (Open/Close COM Port), so this runs
// each time the menu opens.
void assignMnemonics(QMenu* menu) {
    QString taken;
    QList<QAction*> pending;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        const QString text = a->text();
        const qsizetype amp = text.indexOf('&');
        if (amp >= 0 && amp + 1 < text.size())
            taken += text[amp + 1].toLower();
        else
            pending << a;
    }
    // Each item's letters in the order it would like them: its words' first letters, then the
    // rest. A long menu can run out of letters if each item simply takes its first free one, so
    // an item that finds all its letters taken moves an earlier item on to another of its
    // letters where it can (a matching by augmenting paths).
    const qsizetype n = pending.size();
    std::vector<std::vector<std::pair<QChar, qsizetype>>> wishes;
    wishes.resize(size_t(n));
    for (qsizetype k = 0; k < n; ++k) {
        const QString text = pending[k]->text();
        auto& list = wishes[size_t(k)];
        for (int pass = 0; pass < 2; ++pass)
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QChar c = text[i].toLower();
                const bool wordStart = i == 0 || !text[i - 1].isLetterOrNumber();
                if (!c.isLetterOrNumber() || taken.contains(c) || wordStart != (pass == 0))
                    continue;
                if (std::none_of(list.begin(), list.end(),
                                 [c](const auto& w) { return w.first == c; }))
                    list.emplace_back(c, i);
            }
    }
    QHash<QChar, qsizetype> owner;                // letter -> item
    std::vector<qsizetype> chosen(size_t(n), -1); // item -> index into its wishes
    std::function<bool(qsizetype, QSet<QChar>&)> place = [&](qsizetype k, QSet<QChar>& seen) {
        const auto& list = wishes[size_t(k)];
        for (size_t w = 0; w < list.size(); ++w) {
            const QChar c = list[w].first;
            if (seen.contains(c)) continue;
            seen.insert(c);
            if (!owner.contains(c) || place(owner[c], seen)) {
                owner[c] = k;
                chosen[size_t(k)] = qsizetype(w);
                return true;
            }
        }
        return false;
    };
    for (qsizetype k = 0; k < n; ++k) {
        QSet<QChar> seen;
        place(k, seen);
    }
    for (qsizetype k = 0; k < n; ++k) {
        if (chosen[size_t(k)] < 0) continue;
        const QString text = pending[k]->text();
        const qsizetype at = wishes[size_t(k)][size_t(chosen[size_t(k)])].second;
        pending[k]->setText(text.left(at) + '&' + text.mid(at));
    }
}

// Some part of the window's title bar lies on a screen the user can reach.
bool titleBarOnScreen(const QRect& frame) {
    const QRect titleBar(frame.left(), frame.top(), frame.width(), 24);
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect visible = screen->availableGeometry().intersected(titleBar);
        if (visible.width() >= 48 && visible.top() == titleBar.top()) return true;
    }
    return false;
}

} // namespace

void MainWindow::buildMenus() {
    for (WindowPart* part : parts())
        for (QAction* a : part->actions())
            actions_.insert(a->objectName(), a);
    // The window's own items.
    exit_ = makeMenuAction(this, "mnuExit");
    connect(exit_, &QAction::triggered, this, &QWidget::close);
    statusBarItem_ = makeMenuAction(this, "mnuStatusBar");
    connect(statusBarItem_, &QAction::toggled, statusBar(), &QWidget::setVisible);
    for (QAction* a : {exit_, statusBarItem_})
        actions_.insert(a->objectName(), a);

    QMenu* menu = nullptr;
    for (const MenuItem& item : mainMenuItems()) {
        if (!item.menu.isEmpty()) menu = menuBar()->addMenu(item.menu);
        if (item.objectName.startsWith('-')) {
            QAction* separator = menu->addSeparator();
            // A separator that goes with an item shows while that item does.
            if (QAction* owner = actions_.value(item.objectName.mid(1)))
                connect(owner, &QAction::visibleChanged, separator,
                        [separator, owner] { separator->setVisible(owner->isVisible()); });
            continue;
        }
        if (QAction* a = actions_.value(item.objectName)) menu->addAction(a);
    }
    applyMenuLevels();
}

void MainWindow::applyMenuLevels() {
    auto levelShown = [this](const QAction* a) {
        switch (menuLevelOf(a)) {
        case MenuLevel::Normal:
            return true;
        case MenuLevel::Enhanced:
            return ctx_.enhancedOn;
        case MenuLevel::Developer:
            return ctx_.session.fineFrequency;
        }
        return true;
    };
    for (WindowPart* part : parts())
        for (QAction* a : part->actions())
            a->setVisible(levelShown(a) && part->wantsShown(a));
}

void MainWindow::showLevels() {
    applyMenuLevels();
    firmware_->setLevels(ctx_.session.fineFrequency, ctx_.enhancedOn);
    diagnostics_->refresh();
}

void MainWindow::buildDesktop() {
    preferences_ = std::make_unique<WindowPreferences>(ctx_.folder);

    toolBar_ = addToolBar("Toolbar");
    toolBar_->setObjectName("mainToolBar");
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(22, 22));
    for (const ToolbarCommand& c : ToolbarCommands) {
        if (!c.action) {
            toolBar_->addSeparator();
            continue;
        }
        if (QAction* a = action(c.action)) {
            a->setIcon(toolbarIcon(c.icon));
            toolBar_->addAction(a);
        }
    }
    QAction* toolbarItem = toolBar_->toggleViewAction();
    toolbarItem->setObjectName("mnuToolBar");
    toolbarItem->setText("Toolbar");
    for (QObject* owner : statusBarItem_->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner))
            menu->insertAction(statusBarItem_, toolbarItem);
    actions_.insert("mnuToolBar", toolbarItem);

    // File > Open Recent, after Open.
    QAction* openItem = action("mnuOpen");
    for (QObject* owner : openItem->associatedObjects()) {
        auto* file = qobject_cast<QMenu*>(owner);
        if (!file) continue;
        recentMenu_ = new QMenu("Open Recent", file);
        recentMenu_->setObjectName("mnuOpenRecent");
        const QList<QAction*> items = file->actions();
        const qsizetype at = items.indexOf(openItem);
        file->insertMenu(at + 1 < items.size() ? items[at + 1] : nullptr, recentMenu_);
    }
    refreshRecentMenu();

    // Keys that act on the window whichever box has the keyboard.
    auto* closePanels = new QAction(this);
    closePanels->setObjectName("actClosePanels");
    closePanels->setShortcut(QKeySequence(Qt::Key_Escape));
    closePanels->setShortcutContext(Qt::WindowShortcut);
    connect(closePanels, &QAction::triggered, this, &MainWindow::closeSidePanels);
    addAction(closePanels);
    addActions(editor_->windowShortcuts());

    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, menu, [menu] { assignMnemonics(menu); });
}

void MainWindow::fitEditor(bool graphics) {
    // A maximized or full-screen window keeps the screen whichever editor shows.
    const bool sized = !isMaximized() && !isFullScreen();
    if (!graphics) {
        ctx_.settings.graphicsWindowHeight = height() * TwipsPerScreenPixel;
        ctx_.settings.graphicsWindowWidth = width() * TwipsPerScreenPixel;
        // Back to the size the text editor had, never below what it needs to show its rows.
        centralWidget()->layout()->activate();
        layout()->activate();
        if (sized && textEditorSize_.isValid())
            resize(textEditorSize_.expandedTo(minimumSizeHint()));
        return;
    }
    if (sized) textEditorSize_ = size();
    // The window's least size follows the editor now shown before the stored size is applied.
    centralWidget()->layout()->activate();
    layout()->activate();
    // The size the graphics editor was last used at, never below a size it can be worked in
    // (the editor scrolls inside a smaller window, so the window's least size is no guide) nor
    // past the screen.
    QSize size(ctx_.settings.graphicsWindowWidth / TwipsPerScreenPixel,
               ctx_.settings.graphicsWindowHeight / TwipsPerScreenPixel);
    size = size.expandedTo(minimumSizeHint()).expandedTo(QSize(900, 640));
    if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size());
    if (sized) resize(size);
}

void MainWindow::restoreWindowPlacement() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect available = primary ? primary->availableGeometry() : QRect(0, 0, 1024, 768);
    if (!restoreGeometry(preferences_->geometry())) {
        // The first start: a comfortable size, at the place the settings file names (the
        // window's outer corner), or in the middle of the screen.
        // A small screen is given whole: the editor needs most of it.
        const bool small = available.width() < 1280 || available.height() < 860;
        QSize size = small ? available.size() - QSize(8, 32)
                           : QSize(std::min(1180, available.width() * 9 / 10),
                                   std::min(820, available.height() * 9 / 10));
        resize(size.expandedTo(minimumSizeHint()).boundedTo(available.size()));
        const QPoint stored(static_cast<int>(ctx_.settings.windowLeft / TwipsPerScreenPixel),
                            static_cast<int>(ctx_.settings.windowTop / TwipsPerScreenPixel));
        if (stored != QPoint(0, 0))
            move(stored);
        else
            move(available.center() - QPoint(width() / 2, height() / 2));
    }
    restoreState(preferences_->windowState());
    if (!titleBarOnScreen(frameGeometry())) {
        resize(size().boundedTo(available.size()));
        move(available.center() - QPoint(width() / 2, height() / 2));
    }
    refreshSideArea();
}

void MainWindow::saveWindowPlacement() {
    preferences_->setPlacement(saveGeometry(), saveState());
    if (!preferences_->save())
        host_.status("The window's place could not be saved in " + WindowPreferencesFileName, 5);
    // The settings file keeps the window's outer corner, which is what move() places.
    ctx_.settings.windowTop = static_cast<float>(frameGeometry().top() * TwipsPerScreenPixel);
    ctx_.settings.windowLeft = static_cast<float>(frameGeometry().left() * TwipsPerScreenPixel);
}

void MainWindow::refreshRecentMenu() {
    if (!preferences_ || !recentMenu_) return;
    if (!session_->commands().isScratch() && !ctx_.session.currentFile.isEmpty() &&
        QFileInfo::exists(ctx_.session.currentFile)) {
        const QString path = QFileInfo(ctx_.session.currentFile).absoluteFilePath();
        if (preferences_->recentSessions().value(0) != path) {
            preferences_->addRecentSession(path);
            preferences_->save();
        }
    }
    recentMenu_->clear();
    const QStringList recent = preferences_->recentSessions();
    for (int i = 0; i < recent.size(); ++i) {
        const QString& path = recent[i];
        const QString number = i < 9 ? "&" + QString::number(i + 1) : "1&0";
        QAction* item = recentMenu_->addAction(number + "  " + QFileInfo(path).fileName());
        item->setObjectName("mnuRecent_" + QString::number(i));
        item->setToolTip(path);
        item->setStatusTip(path);
        connect(item, &QAction::triggered, this, [this, path] { openRecentSession(path); });
    }
    recentMenu_->setToolTipsVisible(true);
    if (!recent.isEmpty()) recentMenu_->addSeparator();
    QAction* clear = recentMenu_->addAction("Clear Menu");
    clear->setObjectName("mnuClearRecent");
    clear->setEnabled(!recent.isEmpty());
    connect(clear, &QAction::triggered, this, [this] {
        preferences_->clearRecentSessions();
        preferences_->save();
        refreshRecentMenu();
    });
    recentMenu_->setEnabled(!recent.isEmpty());
}

void MainWindow::openRecentSession(const QString& path) {
    if (!QFileInfo::exists(path)) {
        host_.message("The session file\n" + path +
                          "\nis no longer there. It is taken off the list of recent sessions.",
                      Buttons::Ok, Icon::Warning);
        preferences_->removeRecentSession(path);
        preferences_->save();
        refreshRecentMenu();
        return;
    }
    // Opening offers to save the session now open, as File > Open does.
    openFile(path);
}

} // namespace quorvel
