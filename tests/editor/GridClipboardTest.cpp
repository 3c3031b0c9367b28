// Ctrl+C and Ctrl+V in the grid: whole segments as text lines, while a box keeps its own copy of
// selected text and its own paste of a plain value.

#include "GridFixture.h"
#include "editor/SegmentList.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvel;

TEST(GridClipboard, KeysCopyAndPasteSegmentsUnlessABoxHasTextOfItsOwnToCopyOrPaste) {
    test::GridFixture f(3);
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QByteArray first = f.files.working().readBytes(1);
    QLineEdit* amplitude = f.box("txtAmplitude_0");
    amplitude->setFocus(Qt::TabFocusReason);

    amplitude->selectAll();
    QTest::keyClick(amplitude, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(amplitude->text(), clipboard->text());

    amplitude->deselect();
    QTest::keyClick(amplitude, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(clipboard->mimeData()->hasFormat("application/x-quorvel-segment-lines"));
    EXPECT_TRUE(clipboard->text().startsWith("seg=1 ")) << clipboard->text().toStdString();

    QTest::keyClick(amplitude, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(4, f.session.segmentCount);
    EXPECT_EQ(first, f.files.working().readBytes(1));
    EXPECT_EQ(withSegmentNumber(first, 2), f.files.working().readBytes(2));

    clipboard->setText("42");
    amplitude->setFocus(Qt::TabFocusReason);
    amplitude->selectAll();
    QTest::keyClick(amplitude, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(QString("42"), amplitude->text());
    f.leave();
    EXPECT_EQ(42, f.record(1).amplitude[0]);
    EXPECT_EQ(4, f.session.segmentCount);

    // From the menu, the clipboard is read as segments whatever it holds.
    f.action("mnuPasteSegments")->trigger();
    EXPECT_EQ(4, f.session.segmentCount);
    ASSERT_FALSE(f.host.messages.empty());
    EXPECT_EQ(QString("The text does not hold segment lines; nothing was pasted.\n\nline 1: "
                      "expected key=value, got 42 without \"=\""),
              f.host.messages.back().text);
}
