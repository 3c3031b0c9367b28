// The side area of the main window: a dock at the right that holds every side panel (header,
// Looping Manager, ports, About, store, mode, read-out, codec panels ...). It shows while one of
// them does and takes its room from the editor, never from the screen: the window keeps the size
// the user gave it, and the panels scroll when they need more height than there is.

#include "app/EventWatch.h"
#include "app/MainWindow.h"
#include "editor/ui/EditorPart.h"
#include "link/ui/LinkPart.h"
#include "transfer/ui/TransferPart.h"
#include "ui/WindowPart.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace quorvel {

namespace {

// The buttons by which the panels close themselves, in the order they are looked for: the same
// click a user would make, so each panel closes by its own rules.
const char* const CloseCaptions[] = {"Close", "Cancel", "Return to Main Screen", "Okay"};

QAbstractButton* closeButtonOf(QWidget* panel) {
    const QList<QAbstractButton*> buttons = panel->findChildren<QAbstractButton*>();
    for (const char* caption : CloseCaptions)
        for (QAbstractButton* b : buttons)
            if (b->text() == caption && b->isVisibleTo(panel) && b->isEnabled()) return b;
    return nullptr;
}

} // namespace

void MainWindow::buildSideArea() {
    // The panels carry their own titles; the dock's says how to put them away.
    sideDock_ = new QDockWidget("Panels (Esc closes them)", this);
    sideDock_->setObjectName("sideArea");
    sideDock_->setFeatures(QDockWidget::DockWidgetClosable);
    sideDock_->setAllowedAreas(Qt::RightDockWidgetArea);
    sideScroll_ = new QScrollArea(sideDock_);
    sideScroll_->setObjectName("sideScroll");
    sideScroll_->setWidgetResizable(true);
    sideScroll_->setFrameShape(QFrame::NoFrame);
    sideScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* contents = new QWidget(sideScroll_);
    sidePanels_ = new QVBoxLayout(contents);
    sidePanels_->setContentsMargins(4, 0, 4, 4);
    sidePanels_->addStretch(1);
    sideScroll_->setWidget(contents);
    sideDock_->setWidget(sideScroll_);
    addDockWidget(Qt::RightDockWidgetArea, sideDock_);
    sideDock_->hide();
    // The dock's own close button closes the panels in it.
    sideDock_->installEventFilter(new EventWatch(sideDock_, [this](QObject*, QEvent* event) {
        if (event->type() != QEvent::Close) return false;
        closeSidePanels();
        event->ignore();
        return true;
    }));
}

void MainWindow::addSidePanel(QWidget* panel) {
    sidePanels_->insertWidget(0, panel);
    sidePanelList_ << panel;
    panel->installEventFilter(new EventWatch(panel, [this](QObject*, QEvent* event) {
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
            refreshSideArea();
        return false;
    }));
    refreshSideArea();
}

QList<QWidget*> MainWindow::visibleSidePanels() const {
    QList<QWidget*> shown;
    for (QWidget* panel : sidePanelList_)
        if (!panel->isHidden()) shown << panel;
    return shown;
}

void MainWindow::refreshSideArea() {
    if (!sideDock_ || sideAreaBusy_) return;
    const QList<QWidget*> shown = visibleSidePanels();
    // Never narrower than the title that says how to close the panels, nor than any panel can
    // be laid out in.
    int wanted = sideDock_->fontMetrics().horizontalAdvance(sideDock_->windowTitle()) + 48;
    for (QWidget* panel : shown)
        wanted = std::max({wanted, panel->sizeHint().width(), panel->minimumSizeHint().width()});
    if (shown.isEmpty()) {
        if (!sideDock_->isHidden()) sideDock_->hide();
        return;
    }
    const bool opening = sideDock_->isHidden();
    if (opening) sideDock_->show();
    // As wide as the widest panel asks, leaving the editor its room; what does not fit scrolls.
    const QMargins margins = sidePanels_->contentsMargins();
    wanted +=
        margins.left() + margins.right() + sideScroll_->verticalScrollBar()->sizeHint().width();
    // The editor keeps the least room it can work in.
    const int room = std::max(160, width() - centralWidget()->minimumSizeHint().width() - 8);
    if (opening || sideDock_->width() < std::min(wanted, room))
        resizeDocks({sideDock_}, {std::min(wanted, room)}, Qt::Horizontal);
}

void MainWindow::closeSidePanels() {
    sideAreaBusy_ = true;
    link_->closeOwnPanels();
    editor_->commitAndHidePanels();
    transfer_->closeStorePanel();
    const QList<WindowPart*> all = parts();
    for (QWidget* panel : visibleSidePanels()) {
        const bool kept = std::any_of(all.begin(), all.end(), [panel](WindowPart* part) {
            return part->keepsOnEscape(panel);
        });
        if (kept) continue;
        if (QAbstractButton* close = closeButtonOf(panel))
            close->click();
        else
            panel->hide();
    }
    sideAreaBusy_ = false;
    refreshSideArea();
}

} // namespace quorvel
