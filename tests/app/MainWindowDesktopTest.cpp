// The main window as a desktop program: side panels that keep the window's size, geometry kept
// and on screen, the unsaved mark, recent sessions, keys, the timeline, and a lost unit shown
// before the box that tells of it.

#include "MainWindowFixture.h"
#include "link/Link.h"
#include "link/ui/LinkPart.h"
#include "app/WindowPreferences.h"
#include "compiler/ui/SessionTimelineView.h"
#include "link/ui/LinkIndicator.h"
#include "session/SessionFiles.h"
#include "sim/SimulatedUnit.h"

#include <QAction>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Writes a session of `count` segments whose first red frequency is the segment's number.
QByteArray sessionBytes(int count) {
    QByteArray file;
    for (int n = 1; n <= count; ++n) {
        SegmentRecord r = defaultSegment('.', true);
        // The segment number and its first red frequency are both n, so the text in txtFreq_0
        // shows which segment is current. Segment 2, for example, shows "2".
        r.segmentNumber = static_cast<int16_t>(n);
        r.frequency[0] = static_cast<float>(n);
        file += encodeRecord(r);
    }
    return file;
}

class DesktopTest : public test::MainWindowFixture {
  protected:
    // The file answer is queued before Open is triggered, and processing events lets the opened
    // session reach the views.
    void openSession(const QString& name, int segments) {
        dir.write(name, sessionBytes(segments));
        host.fileAnswers.push_back(dir.file(name));
        window->action("mnuOpen")->trigger();
        QCoreApplication::processEvents();
    }
    QDockWidget* sideArea() { return find<QDockWidget>("sideArea"); }
};

} // namespace

TEST_F(DesktopTest, SidePanelsTakeTheirPlaceWithoutResizingTheWindowAndEscapeClosesThem) {
    start();
    window->resize(900, 640);
    QCoreApplication::processEvents();
    // The window size and editor width are kept so both can be compared once the panels are open
    // and again after Escape.
    const QSize size = window->size();
    const int editorWidth = find("editorScroll")->width();
    EXPECT_TRUE(sideArea()->isHidden());

    // Three panels are opened: the header, About and loop control. This is why three visible side
    // panels are expected.
    QTest::mouseClick(find<QPushButton>("cmdEditHdr"), Qt::LeftButton);
    window->action("mnuAbout")->trigger();
    window->action("mnuLoopCntrl")->trigger();
    QTest::qWait(30);
    EXPECT_EQ(size, window->size());
    EXPECT_TRUE(sideArea()->isVisible());
    EXPECT_TRUE(find("fraSesHeader")->isVisible());
    EXPECT_TRUE(find("fraAbout")->isVisible());
    EXPECT_LT(find("editorScroll")->width(), editorWidth); // the room came from the editor
    EXPECT_EQ(3, window->visibleSidePanels().size());

    // One Escape closes every open side panel, and the editor gets back exactly the width it lost.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QTest::qWait(30);
    EXPECT_TRUE(window->visibleSidePanels().isEmpty());
    EXPECT_TRUE(sideArea()->isHidden());
    EXPECT_EQ(size, window->size());
    EXPECT_EQ(editorWidth, find("editorScroll")->width());
}

TEST_F(DesktopTest, GeometryComesBackAsItWasAndTheSettingsFileKeepsTheCorner) {
    start();
    window->setGeometry(120, 90, 700, 500);
    QCoreApplication::processEvents();
    const QRect placed = window->geometry();
    ASSERT_TRUE(window->close());
    const QStringList lines = QString(dir.read("Quorvel.In3")).split('\n');
    EXPECT_EQ(QString::number(window->frameGeometry().top() * 15), lines[1]);
    EXPECT_EQ(QString::number(window->frameGeometry().left() * 15), lines[2]);

    // A fresh window on the same context reads the saved placement back and must land on the same
    // client geometry.
    window = std::make_unique<MainWindow>(ctx, &host);
    window->start();
    EXPECT_EQ(placed, window->geometry());
}

TEST_F(DesktopTest, AWindowLeftOffTheScreensComesBackOnOne) {
    // What the last run saved with its window far beyond the screens of today.
    QWidget elsewhere;
    // A throwaway widget supplies geometry bytes for a spot beyond any screen, and these are saved
    // as the preferences before the window starts.
    elsewhere.setGeometry(9000, 7000, 600, 400);
    WindowPreferences saved(dir.folder());
    saved.setPlacement(elsewhere.saveGeometry(), {});
    ASSERT_TRUE(saved.save());
    start();
    const QRect screen = window->screen()->availableGeometry();
    // Only the frame's top-left corner has to fall inside the available area of the window's
    // screen.
    EXPECT_TRUE(screen.contains(window->frameGeometry().topLeft()))
        << window->frameGeometry().x() << "," << window->frameGeometry().y();
}

TEST_F(DesktopTest, TheTitleMarksUnsavedChanges) {
    start();
    openSession("walk.QVw", 2);
    // The "[*]" in the title is where Qt shows the modified mark while isWindowModified is true.
    EXPECT_EQ(QString("Quorvel : Editing ... walk.QVw[*]"), window->windowTitle());
    EXPECT_FALSE(window->isWindowModified());
    auto* box = find<QLineEdit>("txtFreq_0");
    box->setFocus();
    // Selecting all first makes the typed 7 replace the value, and Tab ends the edit so it counts
    // as a change.
    box->selectAll();
    QTest::keyClicks(box, "7");
    QTest::keyClick(box, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isWindowModified());
    window->action("mnuSave")->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isWindowModified());
}

TEST_F(DesktopTest, OpenRecentKeepsTheLastTenSessionsNewestFirst) {
    // Adding a name that is already listed moves it to the front without a duplicate. Adding 0 to
    // 11 in turn keeps the newest ten, so 11 comes first and 2 last, while 0 and 1 drop off.
    EXPECT_EQ(QStringList({"b", "a"}), withRecentSession({"a", "b"}, "b"));
    QStringList many;
    for (int i = 0; i < 12; ++i)
        many = withRecentSession(many, QString::number(i));
    EXPECT_EQ(RecentSessionLimit, many.size());
    EXPECT_EQ(QString("11"), many.first());
    EXPECT_EQ(QString("2"), many.last());

    start();
    auto* recent = find<QMenu>("mnuOpenRecent");
    // Open Recent stays disabled while no session has been opened.
    EXPECT_FALSE(recent->isEnabled());
    openSession("a.QVw", 1);
    openSession("b.QVw", 2);
    const QStringList kept = WindowPreferences(dir.folder()).recentSessions();
    EXPECT_EQ(QStringList({dir.file("b.QVw"), dir.file("a.QVw")}), kept);
    EXPECT_TRUE(recent->isEnabled());
    // Menu entries are numbered from 1 with a mnemonic and show only the file name, while the
    // stored list keeps full paths.
    EXPECT_EQ(QString("&1  b.QVw"), find<QAction>("mnuRecent_0")->text());

    // The second entry is a.QVw, which has one segment. Opening it moves it to the front, so the
    // list reads a.QVw, b.QVw.
    find<QAction>("mnuRecent_1")->trigger();
    EXPECT_EQ(dir.file("a.QVw"), ctx.session.currentFile);
    EXPECT_EQ(1, ctx.session.segmentCount);

    // A session that went away is said so and leaves the list.
    QFile::remove(dir.file("b.QVw"));
    // Because of that reordering, the second entry now points at the removed b.QVw.
    find<QAction>("mnuRecent_1")->trigger();
    ASSERT_EQ(1u, host.messages.size());
    EXPECT_EQ(QString("The session file\n") + dir.file("b.QVw") +
                  "\nis no longer there. It is taken off the list of recent sessions.",
              host.messages[0].text);
    EXPECT_EQ(QStringList{dir.file("a.QVw")}, WindowPreferences(dir.folder()).recentSessions());
}

TEST_F(DesktopTest, PageKeysAndTheTimelineChooseTheCurrentSegment) {
    start();
    openSession("walk.QVw", 3);
    // Focus is placed inside an edit box before the page keys are sent to the window.
    find<QLineEdit>("txtFreq_4")->setFocus();
    QTest::keyClick(window.get(), Qt::Key_PageDown);
    EXPECT_EQ(2, ctx.session.currentSegment);
    EXPECT_EQ(QString("2"), find<QLineEdit>("txtFreq_0")->text());
    QTest::keyClick(window.get(), Qt::Key_PageDown);
    // The third PageDown would pass segment 3, the last, so the current segment stays at 3.
    QTest::keyClick(window.get(), Qt::Key_PageDown); // past the last: stays
    EXPECT_EQ(3, ctx.session.currentSegment);
    QTest::keyClick(window.get(), Qt::Key_PageUp);
    EXPECT_EQ(2, ctx.session.currentSegment);

    auto* timeline = find<SessionTimelineView>("sessionTimeline");
    QCoreApplication::processEvents();
    ASSERT_EQ(3, timeline->timeline().count());
    EXPECT_EQ(2, timeline->currentSegment());
    // Clicking the centre of segment 1's rectangle makes it current both in the session and in the
    // timeline, which use the same numbering.
    QTest::mouseClick(timeline, Qt::LeftButton, {}, timeline->segmentRect(1).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(1, ctx.session.currentSegment);
    EXPECT_EQ(1, timeline->currentSegment());
    EXPECT_EQ(QString("1"), find<QLineEdit>("txtFreq_0")->text());
}

TEST_F(DesktopTest, AnOpenSliderFollowsTheValueTypedIntoItsBox) {
    start();
    auto* box = find<QLineEdit>("txtFreq_0");
    // Clicking a value box opens the slider panel for that box.
    QTest::mouseClick(box, Qt::LeftButton);
    auto* slider = find<QSlider>("sldrAdj");
    ASSERT_TRUE(find("fraDeSlider")->isVisible());
    box->selectAll();
    QTest::keyClicks(box, "12.5");
    // The slider counts tenths, so "12.5" sets 125. Backspace leaves "12.", which sets 120.
    EXPECT_EQ(125, slider->value());
    EXPECT_EQ(QString("12.5"), box->text()); // the typing is left alone
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(120, slider->value());
}

TEST_F(DesktopTest, TheToolbarCanBeHiddenAndStaysSoNextTime) {
    start();
    auto* item = window->action("mnuToolBar");
    ASSERT_NE(nullptr, item);
    EXPECT_TRUE(item->isChecked());
    // Each item listed here is expected to carry an icon for the toolbar.
    for (const char* name :
         {"mnuNewSession", "mnuOpen", "mnuSave", "mnuUndo", "mnuRedo", "mnuInsertSeg",
          "mnuDeleteSeg", "mnuAccessCommPort", "mnuUpLodSeshn", "mnuRunSeg", "mnuStop"})
        EXPECT_FALSE(window->action(name)->icon().isNull()) << name;
    item->trigger();
    EXPECT_TRUE(find("mainToolBar")->isHidden());
    // Closing writes the toolbar choice, and a new window must start with the bar hidden and its
    // item unchecked.
    ASSERT_TRUE(window->close());
    window = std::make_unique<MainWindow>(ctx, &host);
    window->start();
    window->show();
    EXPECT_TRUE(find("mainToolBar")->isHidden());
    EXPECT_FALSE(window->action("mnuToolBar")->isChecked());
}

TEST_F(DesktopTest, AnEmptySessionFileIsExplainedInWords) {
    start();
    // A file of zero bytes gets its own explanation rather than an open failure.
    dir.write("empty.QVw", {});
    host.fileAnswers.push_back(dir.file("empty.QVw"));
    window->action("mnuOpen")->trigger();
    EXPECT_EQ(QStringList{"The session file empty.QVw holds no segments.\n"
                          "It opens with one new segment in their place."},
              host.messageTexts());
}

namespace {

// Notes what the window shows of the link at the moment a box appears.
class WatchingHost : public ScriptedHost {
  public:
    std::function<void()> onMessage;
    Answer message(const QString& text, Buttons buttons, Icon icon, const QString& title) override {
        // The observer runs before the scripted answer is given, so it sees the window as it was
        // when the box would have appeared.
        if (onMessage) onMessage();
        return ScriptedHost::message(text, buttons, icon, title);
    }
};

class LostUnitTest : public test::MainWindowFixtureWith<WatchingHost> {};

} // namespace

TEST_F(LostUnitTest, TheWindowShowsTheUnitGoneBeforeTheBoxSaysSo) {
    dir.write("Ports.map", "1=Simulated unit\n");
    start();
    ctx.settings.portNumber = 1;
    QElapsedTimer clock;
    clock.start();
    // Host time is advanced to the real elapsed seconds every 10 ms, and the wait gives up after
    // 20 s. The condition is checked once more for the result.
    auto runUntil = [&](const std::function<bool()>& done) {
        while (!done() && clock.elapsed() < 20000) {
            host.clock = clock.elapsed() / 1000.0f;
            QTest::qWait(10);
        }
        return done();
    };
    auto* label = find<QLabel>("lblPortStat");
    EXPECT_TRUE(label->text().startsWith("No unit")) << label->text().toStdString();
    window->action("mnuAccessCommPort")->trigger();
    // The link counts as up only when the core label has text and the indicator is green.
    ASSERT_TRUE(runUntil([&] {
        return !find<QLabel>("lblAbout_2")->text().isEmpty() &&
               window->linkPart().link().view().indicatorColour == IndicatorColour::Green;
    }));
    EXPECT_EQ(QString("Port 1 115200"), label->text());

    QString labelAtBox, coreAtBox;
    uint32_t colourAtBox = 0;
    // These captures record the port label, core label and indicator colour at the moment the
    // lost-contact box is raised.
    host.onMessage = [&] {
        labelAtBox = label->text();
        coreAtBox = find<QLabel>("lblAbout_2")->text();
        colourAtBox = find<LinkIndicator>("shpCirkl")->colour();
    };
    // Unplugging the simulated unit makes the link lose contact on a later tick.
    window->simulatedUnit().unplug();
    ASSERT_TRUE(runUntil([&] { return !host.messages.empty(); }));
    EXPECT_EQ(QString("Lost contact with COM1 port."), host.messages[0].text);
    EXPECT_EQ(IndicatorColour::Red, colourAtBox);
    EXPECT_TRUE(labelAtBox.startsWith("No unit")) << labelAtBox.toStdString();
    EXPECT_EQ(QString(), coreAtBox);
}

TEST_F(DesktopTest, EveryMenuItemGetsAMnemonicOfItsOwnAndTheSwapsReadAsActions) {
    start();
    EXPECT_EQ(QString("Swap Red and Green"), window->action("mnuSwapRG")->text());
    EXPECT_EQ(QKeySequence("Ctrl+D"), window->action("mnuDeleteSeg")->shortcut());
    for (QMenu* menu : window->menuBar()->findChildren<QMenu*>()) {
        // Emitting aboutToShow lets any menu that fills or updates its items on opening do so
        // before its mnemonics are checked.
        emit menu->aboutToShow();
        QString letters;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible() || a->text().isEmpty()) continue;
            // Each visible item with text needs an '&'. The letter after it, compared in lower
            // case, must be unique within its own menu, since the letters are collected afresh for
            // each menu.
            const qsizetype amp = a->text().indexOf('&');
            ASSERT_GE(amp, 0) << a->text().toStdString();
            const QChar letter = a->text()[amp + 1].toLower();
            EXPECT_FALSE(letters.contains(letter)) << a->text().toStdString();
            letters += letter;
        }
    }
}
