// The guide's book: the contents in the index's order, a note for a page that is missing, the
// search, and the guide built into the program.

#include "help/GuideBook.h"

#include "SmallGuide.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

QStringList fileNames(const QList<GuidePage>& pages) {
    QStringList names;
    for (const GuidePage& p : pages)
        names << p.fileName;
    return names;
}

QStringList fileNames(const QList<GuideHit>& hits) {
    QStringList names;
    for (const GuideHit& h : hits)
        names << h.fileName;
    return names;
}

} // namespace

TEST(GuideBook, TheContentsFollowTheIndexAndKeepAMissingPageUnderItsLinksTitle) {
    test::SmallGuide guide;
    const GuideBook book(guide.folder());
    const QList<GuidePage> contents = book.contents();
    EXPECT_EQ(fileNames(contents),
              (QStringList{"index.md", "start.md", "loops.md", "uploading.md"}));
    EXPECT_EQ(contents[0].title, "The guide");
    EXPECT_EQ(contents[1].title, "First start"); // the page's own heading, not the link's text
    EXPECT_EQ(contents[3].title, "Uploading");
    EXPECT_FALSE(book.has("uploading.md"));

    const QString note = book.pageText("uploading.md");
    EXPECT_TRUE(note.startsWith("# Uploading\n")) << qPrintable(note);
    EXPECT_TRUE(note.contains("is not part of the guide")) << qPrintable(note);
    EXPECT_TRUE(note.contains("(index.md)")) << qPrintable(note);
    // Only file names of the folder are pages: nothing outside it is read.
    EXPECT_FALSE(book.has("../index.md"));
}

TEST(GuideBook, TheSearchFindsPagesHoldingEveryWordInTheirText) {
    test::SmallGuide guide;
    const GuideBook book(guide.folder());
    const struct {
        const char* query;
        QStringList pages;
    } cases[] = {
        {"loop", {"index.md", "start.md", "loops.md"}}, // in a link's text too
        {"REPEAT count", {"loops.md", "notes.md"}},     // any case; the index's pages first
        {"repeat  window", {}},                         // every word, on one page
        {"images", {}},                                 // a picture's file is no text
        {"png", {}},
        {"   ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileNames(book.search(c.query)), c.pages) << c.query;

    const QList<GuideHit> hits = book.search("loop");
    EXPECT_EQ(hits[2].title, "Loops");
    EXPECT_EQ(hits[2].matches, 3); // the heading and two in the text
    EXPECT_EQ(hits[1].excerpt, "Open the window. Then read about loops.");
}

TEST(GuideBook, PlainTextDropsMarkupAndLinkTargets) {
    EXPECT_EQ(plainTextOf("## Two *words* and `code`"), "Two words and code");
    EXPECT_EQ(plainTextOf("See [the levels](levels.md) ![A picture](images/a.png)."),
              "See the levels .");
}

// The guide built into the program from docs/guide.
TEST(BuiltInGuide, EveryPageIsInTheContentsAndEveryPictureIsThere) {
    const GuideBook book;
    ASSERT_TRUE(book.has(GuideIndexPage));
    const QStringList listed = fileNames(book.contents());
    const QRegularExpression picture(R"(!\[[^\]]*\]\(([^)]+)\))");
    const QStringList pages = QDir(BuiltInGuideFolder).entryList({"*.md"}, QDir::Files);
    for (const QString& page : pages) {
        EXPECT_TRUE(listed.contains(page)) << qPrintable(page) << " is not in the index";
        auto found = picture.globalMatch(book.pageText(page));
        while (found.hasNext()) {
            const QString image = found.next().captured(1);
            EXPECT_TRUE(QFile::exists(BuiltInGuideFolder + '/' + image)) << qPrintable(page + ": " + image);
        }
    }
}
