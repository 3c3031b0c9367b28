/*
 * Connects the session's menu items and buttons to SessionCommands, and calls refresh() after each
 * action so the header widget, the "Edit Session Header" button and the changed() signal follow
 * every change. SessionCommands reports back through the hooks set in the constructor, and each
 * hook is re-emitted as a signal of this part. The header panel and its widget share the session
 * state, and refresh() reads that state to decide whether the edit button shows. A timer, started
 * only by startSession(), hands recovery the header as it would be saved, every half second.
 */
#include "session/ui/SessionPart.h"

#include "session/ui/HeaderPanelWidget.h"

#include <QAction>
#include <QPushButton>

namespace quorvel {

namespace {

// How often recovery's copy of the header (it lives in memory while it is edited) is renewed.
constexpr int KeepHeaderMilliseconds = 500;

} // namespace

SessionPart::SessionPart(const SessionPartContext& context,
                         std::function<QString()> sessionTimeText, QWidget* parent)
    : WindowPart(parent), c_(context),
      commands_(c_.session, c_.files, c_.settings, c_.host, c_.consistency),
      headerPanel_(c_.session, c_.host, std::move(sessionTimeText)) {
    // The list is positional: each lambda fills the next SessionHooks member in order, so
    // reordering it changes which signal a command raises. The first two both emit aboutToAct().
    commands_.setHooks({
        [this] { emit aboutToAct(); },
        [this] { emit aboutToAct(); },
        [this] { emit compileRequested(); },
        [this] { emit sessionTimeStale(); },
        [this](int n) { emit showSegment(n); },
        [this] { emit sessionReplaced(); },
        [this] { emit sessionClosed(); },
    });

    // Every menu command goes through command(), so the part refreshes after the command whatever
    // it returned.
    connect(addMenuAction("mnuNewSession"), &QAction::triggered, this,
            [this] { command(&SessionCommands::newSession); });
    connect(addMenuAction("mnuOpen"), &QAction::triggered, this,
            [this] { command(&SessionCommands::openSession); });
    connect(addMenuAction("mnuSave"), &QAction::triggered, this,
            [this] { command(&SessionCommands::saveSession); });
    connect(addMenuAction("mnuSaveAS"), &QAction::triggered, this,
            [this] { command(&SessionCommands::saveSessionAs); });
    connect(addMenuAction("mnuExportText"), &QAction::triggered, this,
            [this] { command(&SessionCommands::exportText); });
    connect(addMenuAction("mnuImportText"), &QAction::triggered, this,
            [this] { command(&SessionCommands::importText); });
    // Close keeps the segments on screen as the scratch session; their history goes.
    connect(addMenuAction("mnuClose"), &QAction::triggered, this,
            [this] { command(&SessionCommands::closeSession); });
    connect(addMenuAction("mnuEditHeader"), &QAction::triggered, this, &SessionPart::editHeader);

    // The widget is parented to the window's parent rather than to this part, so Qt deletes it
    // along with the window.
    headerWidget_ = new HeaderPanelWidget(headerPanel_, c_.session, parent);
    addSidePanel(headerWidget_);
    // Closing the panel can end the read-only display of the unit's header, and refresh() then
    // shows the edit button again.
    connect(headerWidget_, &HeaderPanelWidget::closed, this, &SessionPart::refresh);
    connect(headerWidget_, &HeaderPanelWidget::makeRawFileClicked, this,
            &SessionPart::makeRawFileRequested);

    newSessionButton_ = new QPushButton("New Session", parent);
    newSessionButton_->setObjectName("cmdNewSeshn");
    connect(newSessionButton_, &QPushButton::clicked, this,
            [this] { command(&SessionCommands::newSession); });
    editHeaderButton_ = new QPushButton("Edit Session Header", parent);
    editHeaderButton_->setObjectName("cmdEditHdr");
    connect(editHeaderButton_, &QPushButton::clicked, this, &SessionPart::editHeader);

    // The timer is only configured here. Until startSession() starts it, recovery receives no
    // header copies.
    keepHeader_.setInterval(KeepHeaderMilliseconds);
    connect(&keepHeader_, &QTimer::timeout, this,
            [this] { commands_.recovery().keepHeader(commands_.headerToSave()); });
}

// The command's bool result is discarded, and refresh() runs on success and failure alike.
void SessionPart::command(bool (SessionCommands::*run)()) {
    (commands_.*run)();
    refresh();
}

void SessionPart::editHeader() {
    headerPanel_.editHeader();
    refresh();
}

void SessionPart::startSession(bool lastEditorDidNotClose) {
    std::optional<LeftSession> left;
    // The search for a leftover session runs only when the last editor did not close. When the
    // search finds nothing, the user is not asked and a new session record is made.
    if (lastEditorDidNotClose) left = findLeftSession(c_.files);
    // Asked before anything is replaced: an editor that ends again while the question is open
    // leaves the same work to recover next time.
    if (left &&
        c_.host.message(recoveryQuestion(*left), Buttons::YesNo, Icon::Question) == Answer::Yes)
        commands_.restoreSession(*left);
    else
        commands_.newSessionRecord();
    // The timer starts after either branch, so recovery keeps the header of whichever session is
    // now open.
    keepHeader_.start();
    refresh();
}

void SessionPart::openFile(const QString& path) {
    commands_.openFile(path);
    refresh();
}

void SessionPart::showUnitHeader() {
    headerPanel_.showUnitHeader();
    refresh();
}

void SessionPart::refresh() {
    headerWidget_->refresh();
    // While the unit's header is on show it is not edited; "Okay" on the header panel ends that.
    const bool unitHeaderShown = c_.session.headerFromUnit && c_.session.headerPanelVisible;
    editHeaderButton_->setVisible(!unitHeaderShown);
    emit changed();
}

} // namespace quorvel
