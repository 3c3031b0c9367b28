// Start-up with the session the last editor left unsaved: it ended without closing, so its
// working copies may hold changes that were never saved.

#include "app/MainWindow.h"

namespace quorvel {

void MainWindow::startSession() {
    std::optional<LeftSession> left;
    if (ctx_.lastEditorDidNotClose) left = findLeftSession(ctx_.files);
    // Asked before anything is replaced: an editor that ends again while the question is open
    // leaves the same work to recover next time.
    if (left &&
        host_.message(recoveryQuestion(*left), Buttons::YesNo, Icon::Question) == Answer::Yes)
        commands_.restoreSession(*left);
    else
        commands_.newSessionRecord();

    // The header lives in memory while it is edited; the timer keeps its copy in the application
    // folder current.
    connect(&linkTimer_, &QTimer::timeout, this,
            [this] { commands_.recovery().keepHeader(commands_.headerToSave()); });
}

} // namespace quorvel
