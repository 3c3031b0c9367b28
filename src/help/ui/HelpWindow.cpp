/*
 * Builds the help window: a side column with the search box, the results and the contents, and a
 * page area with history buttons and a GuideBrowser. The search box text is the state shared by
 * listResults(), markMatches() and nextMatch(). Typing re-runs the search and refills the results.
 * Each page change selects that page in both lists and marks the matches on it. Enter steps
 * through the matches on the page, then moves to the next page found.
 */
#include "help/ui/HelpWindow.h"

#include "help/ui/GuideBrowser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// Each list item stores its page's file name here. The "Nothing found." item has none, which the
// results click handler checks.
constexpr int FileNameRole = Qt::UserRole;

QToolButton* toolButton(const QString& objectName, const QString& text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(text);
    b->setAutoRaise(true);
    return b;
}

} // namespace

HelpWindow::HelpWindow(GuideBook book, QWidget* parent)
    : QWidget(parent, Qt::Window), book_(std::move(book)) {
    setObjectName("frmHelp");
    setWindowTitle("Quorvel Help");

    auto* side = new QWidget(this);
    auto* sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    searchBox_ = new QLineEdit(side);
    searchBox_->setObjectName("txtHelpSearch");
    searchBox_->setPlaceholderText("Search the guide");
    searchBox_->setClearButtonEnabled(true);
    searchBox_->setToolTip("Enter goes to the next match");
    results_ = new QListWidget(side);
    results_->setObjectName("lstHelpResults");
    // Stays hidden until the search box holds at least one word.
    results_->hide();
    contents_ = new QListWidget(side);
    contents_->setObjectName("lstHelpContents");
    for (QListWidget* list : {results_, contents_}) {
        list->setWordWrap(true);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    sideColumn->addWidget(searchBox_);
    sideColumn->addWidget(results_, 1);
    sideColumn->addWidget(new QLabel("Contents", side));
    sideColumn->addWidget(contents_, 2);

    auto* pageArea = new QWidget(this);
    auto* pageColumn = new QVBoxLayout(pageArea);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    back_ = toolButton("cmdHelpBack", "< Back", pageArea);
    forward_ = toolButton("cmdHelpForward", "Forward >", pageArea);
    auto* home = toolButton("cmdHelpContents", "Contents", pageArea);
    for (QToolButton* b : {back_, forward_, home})
        buttons->addWidget(b);
    buttons->addStretch(1);
    browser_ = new GuideBrowser(book_, pageArea);
    pageColumn->addLayout(buttons);
    pageColumn->addWidget(browser_, 1);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(side);
    splitter->addWidget(pageArea);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 660});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(splitter);
    resize(900, 640);

    for (const GuidePage& page : book_.contents()) {
        auto* item = new QListWidgetItem(page.title, contents_);
        item->setData(FileNameRole, page.fileName);
        // A page missing from the folder is greyed out but can still be opened; the browser then
        // shows the note from pageText().
        if (!book_.has(page.fileName)) {
            item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            item->setToolTip("Not in the guide that came with this version");
        }
    }

    // Both buttons start disabled, and the browser's history signals enable them when there is
    // somewhere to go.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QWidget::setEnabled);
    connect(home, &QToolButton::clicked, this, [this] { showPage(GuideIndexPage); });
    // GuideBrowser connects its own sourceChanged handler in its constructor, before this
    // connection. Qt calls slots in connection order, so pageShown() already names the new page
    // when pageChanged() runs.
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::pageChanged);
    connect(contents_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showPage(item->data(FileNameRole).toString()); });
    connect(results_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QString fileName = item->data(FileNameRole).toString();
        if (fileName.isEmpty()) return;
        // A result for the page already shown only marks its matches again and returns to the
        // first one, without reloading the page.
        if (fileName == pageShown())
            markMatches();
        else
            showPage(fileName);
    });
    connect(searchBox_, &QLineEdit::textChanged, this, &HelpWindow::listResults);
    connect(searchBox_, &QLineEdit::returnPressed, this, &HelpWindow::nextMatch);

    // The first page is shown only after the connections exist, so pageChanged() also runs for it.
    showPage(GuideIndexPage);
}

void HelpWindow::showPage(const QString& fileName) {
    browser_->setSource(browser_->urlOf(fileName));
}

QString HelpWindow::pageShown() const {
    return browser_->pageShown();
}

void HelpWindow::search(const QString& words) {
    // Goes through textChanged, as typing does, and so through listResults().
    searchBox_->setText(words);
}

void HelpWindow::pageChanged() {
    selectCurrentPage();
    markMatches();
}

void HelpWindow::selectCurrentPage() {
    const QString shown = pageShown();
    for (QListWidget* list : {contents_, results_})
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(FileNameRole).toString() == shown) list->setCurrentRow(i);
}

void HelpWindow::listResults() {
    results_->clear();
    const QList<GuideHit> hits = book_.search(searchBox_->text());
    // Visibility follows the words, not the hits, so a search without hits still shows the list
    // with its "Nothing found." line.
    results_->setVisible(!GuideBook::searchWords(searchBox_->text()).isEmpty());
    for (const GuideHit& hit : hits) {
        auto* item =
            new QListWidgetItem(hit.title + " (" + QString::number(hit.matches) + ")", results_);
        item->setData(FileNameRole, hit.fileName);
        item->setToolTip(hit.excerpt);
    }
    if (hits.isEmpty() && results_->isVisible()) {
        auto* item = new QListWidgetItem("Nothing found.", results_);
        // No flags, so the line cannot be selected or used as a page.
        item->setFlags(Qt::NoItemFlags);
    }
    selectCurrentPage();
    markMatches();
}

void HelpWindow::markMatches() {
    const QStringList words = GuideBook::searchWords(searchBox_->text());
    QList<QTextEdit::ExtraSelection> marks;
    QTextCharFormat marked;
    marked.setBackground(QColor(255, 230, 120));
    QTextDocument* page = browser_->document();
    for (const QString& word : words)
        for (QTextCursor found = page->find(word); !found.isNull(); found = page->find(word, found))
            marks.append({found, marked});
    // This runs even with no marks, which clears the marks of an earlier search.
    browser_->setExtraSelections(marks);
    if (words.isEmpty()) return;
    // Goes to the first match of the first word; nextMatch() steps onward from this cursor.
    const QTextCursor first = page->find(words[0]);
    if (first.isNull()) return;
    browser_->setTextCursor(first);
    browser_->ensureCursorVisible();
}

void HelpWindow::nextMatch() {
    const QStringList words = GuideBook::searchWords(searchBox_->text());
    if (words.isEmpty()) return;
    // Searches from the current cursor, so the match now selected is passed over.
    const QTextCursor next = browser_->document()->find(words[0], browser_->textCursor());
    if (!next.isNull()) {
        browser_->setTextCursor(next);
        browser_->ensureCursorVisible();
        return;
    }
    // Past the page's last match: the next page found, from the first again after the last.
    const QList<GuideHit> hits = book_.search(searchBox_->text());
    if (hits.isEmpty()) return;
    int at = 0;
    for (int i = 0; i < hits.size(); ++i)
        if (hits[i].fileName == pageShown()) at = (i + 1) % int(hits.size());
    if (hits[at].fileName == pageShown())
        markMatches();
    else
        showPage(hits[at].fileName);
}

} // namespace quorvel
