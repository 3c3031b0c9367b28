#pragma once
// The session's part of the window: New, Open, Save, Save As, Export as Text, Import Text and
// Close, the session header panel with its "Edit Session Header" button and menu item, the "New
// Session" button, the start with the session an editor left unsaved, and what recovery keeps of
// the header.

#include "session/HeaderPanel.h"
#include "session/SessionCommands.h"
#include "ui/WindowPart.h"

#include <QTimer>

class QPushButton;

namespace quorvel {

class HeaderPanelWidget;

struct SessionPartContext {
    SessionState& session;
    WorkFiles& files;
    Settings& settings;
    Host& host;
    ConsistencyState& consistency;
};

class SessionPart : public WindowPart {
    Q_OBJECT
  public:
    // `sessionTimeText` recomputes the session time for the header's fourth line.
    SessionPart(const SessionPartContext& context, std::function<QString()> sessionTimeText,
                QWidget* parent);

    SessionCommands& commands() { return commands_; }
    QList<QPushButton*> buttons() const { return {newSessionButton_, editHeaderButton_}; }

    // The scratch session, or the session an editor that did not close left unsaved when the
    // user takes it back.
    void startSession(bool lastEditorDidNotClose);
    // A session file named on the command line or in Open Recent, as File > Open opens it.
    void openFile(const QString& path);
    // The unit's header is in the header lines: shown read-only.
    void showUnitHeader();
    // The caption, the header panel and the buttons as the session now stands.
    void refresh();

  signals:
    // The session changed (another one opened, saved, closed, its header edited).
    void changed();
    // The editor's part in the commands (SessionHooks), as signals.
    void compileRequested();
    void sessionTimeStale();
    void showSegment(int segment);
    void sessionReplaced();
    void sessionClosed();
    // The header panel's "Make ID raw file".
    void makeRawFileRequested();

  private:
    void editHeader();
    void command(bool (SessionCommands::*run)());

    SessionPartContext c_;
    SessionCommands commands_;
    HeaderPanel headerPanel_;
    HeaderPanelWidget* headerWidget_ = nullptr;
    QPushButton* newSessionButton_ = nullptr;
    QPushButton* editHeaderButton_ = nullptr;
    QTimer keepHeader_;
};

} // namespace quorvel
