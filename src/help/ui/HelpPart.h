#pragma once
// The help's part of the window: Help > Quorvel Help (F1) opens the user guide in a window of its
// own, which stays where it was left, on the page and with the search it had, until the program
// ends.

#include "help/GuideBook.h"
#include "ui/WindowPart.h"

namespace quorvel {

class HelpWindow;

class HelpPart : public WindowPart {
    Q_OBJECT
  public:
    // `window` is the main window, which the help window stays with.
    explicit HelpPart(QWidget* window, GuideBook book = GuideBook());

    // Null until the help was first opened.
    HelpWindow* helpWindow() const { return helpWindow_; }

  public slots:
    void showHelp();

  private:
    QWidget* window_;
    GuideBook book_;
    HelpWindow* helpWindow_ = nullptr;
};

} // namespace quorvel
