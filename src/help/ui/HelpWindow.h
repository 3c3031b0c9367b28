#pragma once
// The help window ("Quorvel Help"): the guide's pages, its contents in the order of the index
// page, and a search box that lists the pages holding the words typed and jumps from match to
// match.

#include "help/GuideBook.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QToolButton;

namespace quorvel {

class GuideBrowser;

class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit HelpWindow(GuideBook book, QWidget* parent = nullptr);

    // Shows a page of the guide by its file name ("levels.md").
    void showPage(const QString& fileName);
    QString pageShown() const;
    // Searches the guide as if the words were typed into the search box.
    void search(const QString& words);
    // The next match of the search: further down the page, else on the next page found.
    void nextMatch();

  private:
    void pageChanged();
    void listResults();
    // Marks every match of the search's words on the page shown and goes to the first one.
    void markMatches();
    void selectCurrentPage();

    GuideBook book_;
    GuideBrowser* browser_ = nullptr;
    QLineEdit* searchBox_ = nullptr;
    QListWidget* results_ = nullptr;
    QListWidget* contents_ = nullptr;
    QToolButton* back_ = nullptr;
    QToolButton* forward_ = nullptr;
};

} // namespace quorvel
