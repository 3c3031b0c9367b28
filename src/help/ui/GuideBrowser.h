#pragma once
// The page view of the help window: it shows the guide's Markdown pages with their pictures and
// follows links between them. A page the guide does not have shows a note that says so, never a
// blank page.

#include "help/GuideBook.h"

#include <QTextBrowser>

namespace quorvel {

class GuideBrowser : public QTextBrowser {
    Q_OBJECT
  public:
    GuideBrowser(const GuideBook& book, QWidget* parent = nullptr);

    // Where a page of the book is: a resource or a file URL.
    QUrl urlOf(const QString& fileName) const;
    // The file name of the page shown ("levels.md").
    const QString& pageShown() const { return shown_; }

    QVariant loadResource(int type, const QUrl& name) override;

  private:
    const GuideBook& book_;
    QString shown_;
};

} // namespace quorvel
