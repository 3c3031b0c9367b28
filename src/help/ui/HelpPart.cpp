/*
 * Adds the Help contents menu action. The help window is created only on the first showHelp(), as
 * a child of the main window, and later calls bring that same window forward.
 */
#include "help/ui/HelpPart.h"

#include "help/ui/HelpWindow.h"

#include <QAction>

namespace quorvel {

HelpPart::HelpPart(QWidget* window, GuideBook book)
    : WindowPart(window), window_(window), book_(std::move(book)) {
    connect(addMenuAction("mnuHelpContents"), &QAction::triggered, this, &HelpPart::showHelp);
}

void HelpPart::showHelp() {
    if (!helpWindow_) helpWindow_ = new HelpWindow(book_, window_);
    helpWindow_->show();
    helpWindow_->raise();
    helpWindow_->activateWindow();
}

} // namespace quorvel
