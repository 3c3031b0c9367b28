// The graphics editor in the main window: "Use Graphics Editor" and back, the View menu's items,
// the window size kept for the graphics editor, and the editor chosen in the last run.

#include "MainWindowFixture.h"

#include <QAction>
#include <QMenu>

using namespace quorvel;

namespace {

class MainWindowGraphicsTest : public test::MainWindowFixture {
  protected:
    // Returns false as soon as one of the four View items (colour, function, sound views and graph
    // offset) is hidden, so true means all four are shown.
    bool viewItemsVisible() {
        for (const char* name : {"mnuDispClr", "mnuDispFunc", "mnuDispSound", "mnuAdjOffset"})
            if (!window->action(name)->isVisible()) return false;
        return true;
    }
    // The item after "Graph offset" in the View menu.
    QAction* separatorAfterOffset() {
        // Looks through every object the offset item is attached to and takes the first menu in
        // which an item follows it; gives nullptr when the offset item is last in each such menu.
        for (QObject* owner : window->action("mnuAdjOffset")->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(owner)) {
                const QList<QAction*> items = menu->actions();
                const qsizetype at = items.indexOf(window->action("mnuAdjOffset"));
                if (at + 1 < items.size()) return items[at + 1];
            }
        return nullptr;
    }
};

} // namespace

// Two round trips between the editors must leave the working file byte for byte as it was, and the
// View items must appear only with the graphics editor.
TEST_F(MainWindowGraphicsTest, SwitchingEditorsBackAndForthKeepsTheRecords) {
    start();
    window->action("mnuInsertSeg")->trigger();
    window->action("mnuInsertSeg")->trigger();
    // The working copy after two inserted segments, kept to compare against after each switch
    // back.
    const QByteArray bytes = dir.read("temp.QVq");
    QAction* switcher = window->action("mnuDispType");
    EXPECT_EQ(QString("Use Graphics Editor"), switcher->text());
    EXPECT_FALSE(viewItemsVisible());
    ASSERT_NE(nullptr, separatorAfterOffset());
    EXPECT_TRUE(separatorAfterOffset()->isSeparator());
    EXPECT_FALSE(separatorAfterOffset()->isVisible());

    // At least 700 by 500, or larger where the layout's minimum size hint asks for more; this is
    // the size the text editor must return to.
    window->resize(window->minimumSizeHint().expandedTo(QSize(700, 500)));
    const QSize textSize = window->size();
    switcher->trigger();
    EXPECT_EQ(QString("Use Text Editor"), switcher->text());
    EXPECT_TRUE(viewItemsVisible());
    EXPECT_TRUE(separatorAfterOffset()->isVisible());
    EXPECT_TRUE(find("fraGrafix")->isVisible());
    EXPECT_FALSE(find("TextEditorGrid")->isVisible());
    EXPECT_TRUE(ctx.settings.useGraphicsEditor);
    // On the first switch the colour view is the checked one.
    EXPECT_TRUE(window->action("mnuDispClr")->isChecked());

    window->action("mnuDispSound")->trigger();
    // The views behave as one exclusive group: choosing the sound view stores display mode 3 and
    // clears the colour view's check.
    EXPECT_EQ(3, ctx.settings.displayMode);
    EXPECT_TRUE(window->action("mnuDispSound")->isChecked());
    EXPECT_FALSE(window->action("mnuDispClr")->isChecked());

    window->resize(1500, 900);
    switcher->trigger();
    EXPECT_EQ(QString("Use Graphics Editor"), switcher->text());
    EXPECT_FALSE(find("fraGrafix")->isVisible());
    EXPECT_TRUE(find("TextEditorGrid")->isVisible());
    // The graphics editor's size is stored at 15 units per pixel: 1500 by 900 pixels is kept as
    // 22500 by 13500.
    EXPECT_EQ(1500 * 15, ctx.settings.graphicsWindowWidth);
    EXPECT_EQ(900 * 15, ctx.settings.graphicsWindowHeight);
    // The text editor comes back at the size it had, not the graphics editor's.
    EXPECT_EQ(textSize, window->size());
    EXPECT_EQ(bytes, dir.read("temp.QVq"));

    // Back at a size that leaves nothing of the graphics editor cut.
    switcher->trigger();
    EXPECT_GE(window->width(), find("fraGrafix")->minimumSizeHint().width());
    switcher->trigger();
    EXPECT_EQ(bytes, dir.read("temp.QVq"));
}

// The editor in use and its view are written to the settings file on close and read back by a new
// window on the same folder.
TEST_F(MainWindowGraphicsTest, TheEditorInUseAndItsViewComeBackOnTheNextStart) {
    start();
    window->action("mnuDispType")->trigger();
    window->action("mnuDispFunc")->trigger();
    EXPECT_TRUE(window->close());
    // The first window is destroyed before the settings file is read, so the second start reads
    // what this one wrote.
    window.reset();
    const QStringList lines = QString(dir.read("Quorvel.In3")).split('\n');
    // The function view is stored as display mode 2.
    EXPECT_EQ(QString("2"), lines[18]);        // DisplayMode
    EXPECT_EQ(QString("\"True\""), lines[22]); // UseGraphicsEditor

    // A new context and window on the same folder, sharing the scripted host, start as the next
    // run would.
    AppContext again(dir.folder());
    MainWindow second(again, &host);
    second.start();
    second.show();
    // Waits for the window to be shown on screen so the visibility checks below reflect a real
    // layout.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&second));
    EXPECT_EQ(QString("Use Text Editor"), second.action("mnuDispType")->text());
    EXPECT_TRUE(second.findChild<QWidget*>("fraGrafix")->isVisible());
    EXPECT_TRUE(second.action("mnuDispFunc")->isVisible());
    EXPECT_TRUE(second.action("mnuDispFunc")->isChecked());
    // The default window size in the settings is far below what the graphics editor needs.
    EXPECT_GE(second.width(), second.findChild<QWidget*>("fraGrafix")->minimumSizeHint().width());
    EXPECT_TRUE(second.close());
}

// A graphics edit goes straight to the working file and the Edit menu's Undo restores both the
// file and the record in memory.
TEST_F(MainWindowGraphicsTest, EditsInTheGridAreUndoneFromTheEditMenu) {
    start();
    window->action("mnuDispType")->trigger();
    QCoreApplication::processEvents(); // the window is laid out anew
    const QByteArray before = dir.read("temp.QVq");
    auto* canvas = find("fraGraf");
    ASSERT_NE(nullptr, canvas);
    // The start of the red line (the colour view of the frequency): the left edge of the first
    // graph, at 1 Hz.
    const GraphicsState& g = ctx.editor.graphics;
    // Computes the screen position of the red line's start in the first graph cell from the value
    // range for the row's parameter and the first record's stored start value.
    const QRectF cell = g.geometry.cellRect({0, 0});
    const GraphTarget& red = g.rows[0];
    const double y = yForValue(cell, valueRange(red.parameter, ctx.session.minFrequency),
                               storedValue(*g.records[0], red, LineEnd::Start));
    // Clicks 2 pixels inside the cell's left edge at that height so the click lands on the line's
    // start and begins an edit.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(qRound(cell.left()) + 2, qRound(y)));
    ASSERT_TRUE(g.editing.has_value());
    // Shift+Up raises the frequency from 1 Hz to 10 Hz, as the next check shows, and the change is
    // written to the working file at once.
    QTest::keyClick(canvas, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(10, ctx.files.working().read(1)->frequency[0]);
    window->action("mnuUndo")->trigger();
    EXPECT_EQ(before, dir.read("temp.QVq"));
    EXPECT_FLOAT_EQ(1, g.records[0]->frequency[0]);
}

// Each of the three views must keep every control of the graphics editor inside it and apart from
// the others, at the smallest window and at 1400 by 900.
TEST_F(MainWindowGraphicsTest, EveryViewFitsTheWindowAtItsSmallestAndALargeSize) {
    start();
    std::vector<SegmentRecord> records;
    QByteArray file;
    // Twelve segments with amplitudes 20 to 240 in steps of 20; channel 1 is marked -1 except in
    // segments 4, 8 and 12, where it is 0.
    for (int n = 1; n <= 12; ++n) {
        SegmentRecord r = defaultSegment('.', true);
        r.segmentNumber = int16_t(n);
        r.amplitude[0] = uint8_t(n * 20);
        r.channelActive[1] = n % 4 ? -1 : 0;
        file += encodeRecord(r);
    }
    dir.write("walk.QVw", file);
    // The queued file name answers the Open dialog that mnuOpen shows.
    host.fileAnswers.push_back(dir.file("walk.QVw"));
    window->action("mnuOpen")->trigger();
    window->action("mnuDispType")->trigger();
    const QString shots = qEnvironmentVariable("QUORVEL_SCREENSHOT_DIR");
    const char* views[] = {"mnuDispClr", "mnuDispFunc", "mnuDispSound"};
    for (int view = 0; view < 3; ++view) {
        window->action(views[view])->trigger();
        // The 1 by 1 request is held at the smallest size the window allows.
        for (const QSize& size : {QSize(1, 1), QSize(1400, 900)}) {
            window->resize(size);
            // Lets the new size reach the layout before the geometries are read.
            QCoreApplication::processEvents();
            QWidget* editor = find("fraGrafix");
            const QRect area = editor->rect();
            // Every control of the editor lies inside it and clear of the others.
            QList<QWidget*> parts;
            // Only the editor's direct, visible children are compared; the slider frame is left
            // out of the checks.
            for (QWidget* w : editor->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (w->isVisible() && w->objectName() != "fraDeSlider") parts << w;
            EXPECT_GE(parts.size(), 12);
            for (int i = 0; i < parts.size(); ++i) {
                EXPECT_TRUE(area.contains(parts[i]->geometry()))
                    << parts[i]->objectName().toStdString() << " view " << view;
                // Starting j after i compares each pair of controls once.
                for (int j = i + 1; j < parts.size(); ++j)
                    EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry()))
                        << parts[i]->objectName().toStdString() << " and "
                        << parts[j]->objectName().toStdString() << " view " << view;
            }
            // Pictures are saved only when the folder is named, under the window's actual size,
            // e.g. view1-1400x900.png.
            if (!shots.isEmpty())
                window->grab().save(QString("%1/view%2-%3x%4.png")
                                        .arg(shots)
                                        .arg(view + 1)
                                        .arg(window->width())
                                        .arg(window->height()));
        }
    }
}
