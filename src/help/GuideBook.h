#pragma once
// The user guide as the help window reads it: Markdown pages in one folder (the guide built into
// the program, or any folder laid out like it), the contents in the order the index page lists
// them, and a search through the pages' text.

#include <QList>
#include <QString>
#include <QStringList>

namespace quorvel {

// The guide compiled into the program from docs/guide.
inline const QString BuiltInGuideFolder = QStringLiteral(":/guide");
inline const QString GuideIndexPage = QStringLiteral("index.md");

struct GuidePage {
    QString fileName; // "first-start.md"
    QString title;
};

struct GuideHit {
    QString fileName;
    QString title;
    int matches = 0; // how often the first word of the search occurs on the page
    QString excerpt; // the first line that has it
};

class GuideBook {
  public:
    explicit GuideBook(QString folder = BuiltInGuideFolder);

    const QString& folder() const { return folder_; }
    // The index first, then every page it links to, in its order and each once. A page the index
    // names that is not in the folder keeps its place, under the title of its link.
    QList<GuidePage> contents() const;
    bool has(const QString& fileName) const;
    // The page's Markdown; for a page that is not in this guide, a short page that says so.
    QString pageText(const QString& fileName) const;
    // The page's first heading, or the file name when it has none.
    QString titleOf(const QString& fileName) const;
    // The pages whose text holds every word of `query`, in any case: the contents' pages first,
    // in their order, then any other page of the folder.
    QList<GuideHit> search(const QString& query) const;
    // The words of a search, as search() takes them.
    static QStringList searchWords(const QString& query);

  private:
    QString read(const QString& fileName) const;
    QStringList pagesInOrder() const;

    QString folder_;
};

// The text a reader sees of a Markdown page: without links' targets, images and markup.
QString plainTextOf(const QString& markdown);

} // namespace quorvel
