// The help window: F1 opens it from the main window, its contents list the index's pages, links
// lead from page to page, the search finds words on other pages and goes to them, and a page the
// guide lacks says so.

#include "help/ui/HelpWindow.h"

#include "../app/MainWindowFixture.h"
#include "SmallGuide.h"
#include "help/ui/GuideBrowser.h"
#include "help/ui/HelpPart.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Members are constructed in declaration order, so the guide's folder exists before the GuideBook
// given to the window reads it. Each test gets a fresh folder and a fresh window.
class HelpWindowTest : public ::testing::Test {
  protected:
    test::SmallGuide guide;
    HelpWindow window{GuideBook(guide.folder())};

    void SetUp() override {
        // The window must be exposed before QTest mouse clicks are sent, or the clicks would go to
        // widgets that are not yet on screen.
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QTextBrowser* page() { return window.findChild<QTextBrowser*>("txtHelpPage"); }
    QListWidget* list(const char* name) { return window.findChild<QListWidget*>(name); }
    QStringList texts(QListWidget* list) {
        QStringList t;
        for (int i = 0; i < list->count(); ++i)
            t << list->item(i)->text();
        return t;
    }
    void click(QListWidget* list, int row) {
        // visualItemRect is only useful for a row inside the viewport, so the row is scrolled into
        // view first.
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    // Clicks the first place on the page that shows `text`.
    void clickText(const QString& text) {
        // QTextDocument::find returns a null cursor when the text is absent, and the ASSERT stops
        // there. Otherwise the cursor selects the first match.
        const QTextCursor at = page()->document()->find(text);
        ASSERT_FALSE(at.isNull()) << qPrintable(text);
        QTextCursor middle(at);
        // Clicking one character into the match rather than at its very start keeps the click
        // inside the matched text and off its left edge.
        middle.setPosition(at.selectionStart() + 1);
        QTest::mouseClick(page()->viewport(), Qt::LeftButton, {},
                          page()->cursorRect(middle).center());
    }
};

} // namespace

TEST_F(HelpWindowTest, TheContentsListTheIndexsPagesAndLeadToThem) {
    EXPECT_EQ(window.pageShown(), "index.md");
    auto* contents = list("lstHelpContents");
    // Row 2 is the page titled Loops, which the click below opens.
    EXPECT_EQ(texts(contents), (QStringList{"The guide", "First start", "Loops", "Uploading"}));
    click(contents, 2);
    EXPECT_EQ(window.pageShown(), "loops.md");
    EXPECT_TRUE(page()->toPlainText().startsWith("Loops\nA loop with a repeat count of 2"))
        << qPrintable(page()->toPlainText());
    EXPECT_EQ(contents->currentRow(), 2);
}

TEST_F(HelpWindowTest, ALinkLeadsToItsPageAndBackGoesBack) {
    window.showPage("start.md");
    // In start.md the first "loops" is the link text, so clicking it follows the link. The
    // contents list must then follow the page shown.
    clickText("loops");
    EXPECT_EQ(window.pageShown(), "loops.md");
    EXPECT_EQ(list("lstHelpContents")->currentRow(), 2);
    QTest::mouseClick(window.findChild<QWidget*>("cmdHelpBack"), Qt::LeftButton);
    EXPECT_EQ(window.pageShown(), "start.md");
}

TEST_F(HelpWindowTest, AMissingPageShowsANoteInsteadOfABlank) {
    // Row 3 is Uploading, which the index lists but the guide's folder lacks.
    click(list("lstHelpContents"), 3);
    EXPECT_EQ(window.pageShown(), "uploading.md");
    EXPECT_TRUE(page()->toPlainText().contains("This page is not part of the guide"))
        << qPrintable(page()->toPlainText());
    clickText("Back to the contents");
    EXPECT_EQ(window.pageShown(), "index.md");
}

TEST_F(HelpWindowTest, TheSearchFindsAWordOnAnotherPageAndGoesFromMatchToMatch) {
    auto* box = window.findChild<QLineEdit*>("txtHelpSearch");
    // "body" occurs only in loops.md. The result row shows the page title and, in brackets, the
    // number of matches on that page.
    QTest::keyClicks(box, "body");
    auto* results = list("lstHelpResults");
    ASSERT_TRUE(results->isVisible());
    EXPECT_EQ(texts(results), QStringList{"Loops (1)"});
    click(results, 0);
    EXPECT_EQ(window.pageShown(), "loops.md");
    EXPECT_EQ(page()->textCursor().selectedText(), "body");

    // Enter goes on to the next match: further down the page, then on the next page found.
    box->clear();
    QTest::keyClicks(box, "repeat");
    EXPECT_EQ(texts(results), (QStringList{"Loops (1)", "Notes (1)"}));
    // Loops has only one match for "repeat", so Enter goes on to the next page found, Notes, and
    // selects the word there.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(window.pageShown(), "notes.md");
    EXPECT_EQ(page()->textCursor().selectedText(), "repeat");

    box->clear();
    QTest::keyClicks(box, "nowhere");
    // When no page matches, the list shows one row saying so rather than staying empty, and it
    // hides again once the box is cleared.
    EXPECT_EQ(texts(results), QStringList{"Nothing found."});
    box->clear();
    EXPECT_FALSE(results->isVisible());
}

using HelpInTheWindow = test::MainWindowFixture;

TEST_F(HelpInTheWindow, F1OpensTheGuideBuiltIntoTheProgram) {
    start();
    // The help window is only created on first use, so before F1 there is none.
    EXPECT_EQ(window->helpPart().helpWindow(), nullptr);
    QTest::keyClick(window.get(), Qt::Key_F1);
    HelpWindow* help = window->helpPart().helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), "Quorvel Help");
    EXPECT_EQ(help->pageShown(), "index.md");
    auto* contents = help->findChild<QListWidget*>("lstHelpContents");
    EXPECT_GE(contents->count(), 2);
    // Row 1 must carry the title of the built-in guide's own page, not the small test guide.
    EXPECT_EQ(contents->item(1)->text(), "First start");
}
