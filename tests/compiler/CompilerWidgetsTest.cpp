/*
 * Drives three Qt widgets against fixed data: the looping manager panel, found through its
 * children's object names, the encoded data window showing one compiled segment, and the session
 * timeline view. Each test builds the widget, feeds it data, then checks shown text, signals
 * caught with QSignalSpy, or how many segments the view says it drew on its last paint. The panel
 * tests also read the working records back to see what Update wrote through the workbench's
 * compiler.
 */
#include "CompilerTestSupport.h"
#include "CompilerWorkbench.h"
#include "compiler/ui/EncodedDataWindow.h"
#include "compiler/ui/LoopingManagerPanel.h"
#include "compiler/ui/SessionTimelineView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// The base workbench is built first, from records(), so its compiler exists by the time the panel
// member is initialised with it.
struct PanelBench : test::CompilerWorkbench {
    LoopingManagerPanel panel{compiler};

    explicit PanelBench(int segments) : CompilerWorkbench(records(segments)) {}
    static std::vector<SegmentRecord> records(int segments) {
        std::vector<SegmentRecord> r;
        for (int n = 1; n <= segments; ++n)
            r.push_back(test::plainSegment(n));
        // Index 1 is segment 2, so at least two segments are needed; its loop of repeat 3 and
        // length 2 shows in the panel as start 2, finish 3 and times 3.
        r[1] = test::withLoop(r[1], 3, 2);
        return r;
    }
    // EXPECT_NE does not stop the test: a missing child is reported by name and the null pointer
    // is still returned to the caller.
    template <typename W> W* child(const QString& name) {
        W* w = panel.findChild<W*>(name);
        EXPECT_NE(nullptr, w) << name.toStdString();
        return w;
    }
    // Row boxes are named column, underscore, row, so box("txtLMStrt", 0) looks for "txtLMStrt_0".
    QLineEdit* box(const char* column, int k) {
        return child<QLineEdit>(QString(column) + "_" + QString::number(k));
    }
};

} // namespace

// The captions exist before openPanel; after it, row 0 shows the loop of segment 2, where finish 3
// is start 2 plus length 2 minus one.
TEST(LoopingManagerPanel, ShowsAndUpdatesTheLoopsByObjectName) {
    PanelBench b(12);
    EXPECT_EQ(QString("fraMangLoops"), b.panel.objectName());
    EXPECT_EQ(QString("Looping Manager"), b.panel.title());
    EXPECT_EQ(QString("Update"), b.child<QPushButton>("cmdLM")->text());
    EXPECT_EQ(QString("Start"), b.child<QLabel>("lblLM_1")->text());
    b.panel.openPanel();
    EXPECT_TRUE(b.panel.isVisible());
    EXPECT_EQ(QString("2"), b.box("txtLMStrt", 0)->text());
    EXPECT_EQ(QString("3"), b.box("txtLMFin", 0)->text());
    EXPECT_EQ(QString("3"), b.box("txtLMTimes", 0)->text());
    EXPECT_EQ(QString("< 1 > loop detected."), b.child<QLabel>("lblLM_0")->text());
    EXPECT_EQ(QString("2"), b.box("Text2", 1)->text());
    EXPECT_EQ(1, b.box("Text2", 1)->property("index").toInt());

    // Row 1 becomes a loop from 8 to 11 played 4 times: Update emits loopsUpdated once, hides the
    // panel and stores length 11 - 8 + 1 = 4 on record 8.
    b.box("txtLMStrt", 1)->setText("8");
    b.box("txtLMFin", 1)->setText("11");
    b.box("txtLMTimes", 1)->setText("4");
    QSignalSpy updated(&b.panel, &LoopingManagerPanel::loopsUpdated);
    b.child<QPushButton>("cmdLM")->click();
    EXPECT_EQ(1, updated.count());
    EXPECT_FALSE(b.panel.isVisible());
    const auto r = b.files.working().read(8);
    EXPECT_TRUE(r->loopStarts());
    EXPECT_EQ(4, r->loopRepeat);
    EXPECT_EQ(4, r->loopLength);
}

// Start 2 in row 1 repeats row 0's start, so Update emits nothing, keeps the panel open and posts
// one host message; Cancel then hides it with the records unchanged.
TEST(LoopingManagerPanel, DuplicateKeepsThePanelOpenAndCancelHidesIt) {
    PanelBench b(12);
    b.panel.openPanel();
    b.box("txtLMStrt", 1)->setText("2");
    QSignalSpy updated(&b.panel, &LoopingManagerPanel::loopsUpdated);
    b.child<QPushButton>("cmdLM")->click();
    EXPECT_EQ(0, updated.count());
    EXPECT_TRUE(b.panel.isVisible());
    ASSERT_EQ(1, b.host.messages.size());
    b.child<QPushButton>("cmndCanclLoop")->click();
    EXPECT_FALSE(b.panel.isVisible());
    EXPECT_TRUE(b.files.working().read(2)->loopStarts()); // records untouched
}

// The first row shown is the slider value minus three: 10 shows rows 7 to 14, where no loop is
// found, and 4 brings back rows 1 to 8 with loop 1 starting at 2.
TEST(LoopingManagerPanel, SliderScrollsTheRows) {
    PanelBench b(12);
    b.panel.openPanel();
    b.child<QSlider>("sldrLM")->setValue(10);
    EXPECT_EQ(QString("7"), b.box("Text2", 0)->text());
    EXPECT_EQ(QString("14"), b.box("Text2", 7)->text());
    EXPECT_EQ(QString(), b.box("txtLMStrt", 0)->text());
    b.child<QSlider>("sldrLM")->setValue(4);
    EXPECT_EQ(QString("2"), b.box("txtLMStrt", 0)->text());
}

// Fields show hex without leading zeros (0x37 as "37", 0x0F as "F"). Each pair field joins a code
// with the one four places on, as frequency codes 1 and 5 do. The bit labels list a byte from bit
// 7 down: 0xA5 is 1010 0101.
TEST(EncodedDataWindow, ShowsTheBufferInHexAndBits) {
    EncodedDataWindow w;
    EXPECT_EQ(QString("Quorvel encoded segment data"), w.windowTitle());
    CompiledSegment s;
    s.segmentNumber = 12;
    s.timeHigh = 0x37;
    s.timeLow = 0x70;
    s.masterControl = 0xA5;
    s.frequencySoundChanges = 0x81;
    s.frequencyCodes[1] = 0x3A7D;
    s.frequencyCodes[5] = 0x6864;
    s.parameterBytes[Slot::DutyCycle + 3] = 0x0F;
    s.pitchCodes[1] = 0x1E6B;
    w.showSegment(s);
    auto text = [&](const char* name) { return w.findChild<QLineEdit*>(name)->text(); };
    EXPECT_EQ(QString("12"), text("txtSegNum"));
    EXPECT_EQ(QString("37"), text("txtTimeHi"));
    EXPECT_EQ(QString("3A7D / 6864"), text("txtEncFrq_1"));
    EXPECT_EQ(QString("F / 0"), text("txtEncDuty_3"));
    EXPECT_EQ(QString("1E6B / 0"), text("txtEncPitch_1"));
    EXPECT_EQ(QString("  1  0  1  0  0  1  0  1"), w.findChild<QLabel*>("txtEncBits_0")->text());
    EXPECT_EQ(QString("  1  0  0  0  0  0  0  1"), w.findChild<QLabel*>("txtEncBits_6")->text());

    // The window is shown first because isVisible is false for any child of a hidden window; only
    // the white channel's fields, index 3, follow setWhiteEnabled.
    w.show();
    w.setWhiteEnabled(false);
    EXPECT_FALSE(w.findChild<QLineEdit*>("txtEncAmp_3")->isVisible());
    EXPECT_TRUE(w.findChild<QLineEdit*>("txtEncAmp_2")->isVisible());
    w.setWhiteEnabled(true);
    EXPECT_TRUE(w.findChild<QLineEdit*>("txtEncAmp_3")->isVisible());
}

namespace {

// 250 ten-minute segments, the middle ones in a loop repeated 40 times: close to a week.
SessionTimeline weekLongTimeline() {
    // All segments share one colour, so a later change to any single one is the only difference
    // the view can find.
    SessionTimeline t;
    t.segments.assign(250, test::timelineSegment(6000));
    for (TimelineSegment& s : t.segments)
        s.startColour = s.endColour = {200, 40, 40};
    t.segments[100].loopStart = true;
    t.segments[100].loopRepeat = 40;
    t.segments[100].loopLength = 20;
    // computeLoops runs after the loop fields are set, as the tests also do after every change to
    // loops or times.
    t.computeLoops();
    return t;
}

} // namespace

// paintedSegmentCount tells how many segments the last paint drew; processEvents lets the queued
// update run before the count is read.
TEST(SessionTimelineView, RepaintsOnlyWhatChangedAndMakesAClickedSegmentCurrent) {
    SessionTimelineView view;
    view.resize(1200, view.minimumSizeHint().height());
    view.show();
    // Waiting for exposure makes sure paint events are delivered at all before repaint is
    // measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    SessionTimeline t = weekLongTimeline();
    view.setTimeline(t);
    view.repaint();
    EXPECT_EQ(250, view.paintedSegmentCount());

    // A colour changes: that segment alone is drawn again.
    t.segments[180].endColour = {0, 0, 255};
    view.setTimeline(t);
    QCoreApplication::processEvents();
    EXPECT_EQ(1, view.paintedSegmentCount());
    // Another segment becomes current: the old and the new one.
    view.setCurrentSegment(3);
    QCoreApplication::processEvents();
    view.setCurrentSegment(200);
    QCoreApplication::processEvents();
    EXPECT_EQ(2, view.paintedSegmentCount());
    // A time changes: every segment moves.
    t.segments[0].tenths = 3000;
    t.computeLoops();
    view.setTimeline(t);
    QCoreApplication::processEvents();
    EXPECT_EQ(250, view.paintedSegmentCount());

    // The looped segments are the wide ones, and a click lands on the segment under it.
    EXPECT_GT(view.segmentRect(110).width(), 5 * view.segmentRect(10).width());
    QSignalSpy clicked(&view, &SessionTimelineView::segmentClicked);
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.segmentRect(110).center());
    ASSERT_EQ(1, clicked.size());
    EXPECT_EQ(110, clicked[0][0].toInt());
}

TEST(SessionTimelineView, PlayCursorRepaintsLittleAndAClickAsksToPlayWhereItLands) {
    SessionTimelineView view;
    view.resize(1000, view.minimumSizeHint().height());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // 10 s, then 2..3 (10 s and 20 s) played twice, then 10 s: 80 s in all.
    SessionTimeline t;
    // Plays run 1, 2, 3, 2, 3, 4: 10 + (10 + 20) × 2 + 10 = 80 s.
    for (const int tenths : {100, 100, 200, 100}) {
        TimelineSegment s;
        s.tenths = tenths;
        t.segments.push_back(s);
    }
    t.segments[1].loopStart = true;
    t.segments[1].loopRepeat = 1;
    t.segments[1].loopLength = 2;
    t.computeLoops();
    view.setTimeline(t);
    view.repaint();

    // The cursor moves within one box: that box alone is drawn again; hidden, likewise.
    view.setPlayCursor(42);
    QCoreApplication::processEvents();
    view.setPlayCursor(43);
    QCoreApplication::processEvents();
    EXPECT_EQ(1, view.paintedSegmentCount());
    view.setPlayCursor(-1);
    QCoreApplication::processEvents();
    EXPECT_EQ(1, view.paintedSegmentCount());

    QSignalSpy seek(&view, &SessionTimelineView::seekRequested);
    QSignalSpy clicked(&view, &SessionTimelineView::segmentClicked);
    // Segment 3's box holds its two plays: at 20 s and at 50 s. A click a quarter of the way in
    // is halfway through the first, three quarters of the way halfway through the second.
    const QRect box = view.segmentRect(3);
    // The 0.5 s tolerance absorbs rounding x down to a whole pixel.
    for (const auto& [share, seconds] : {std::pair{0.25, 30.0}, std::pair{0.75, 60.0}}) {
        seek.clear();
        const int x = box.left() + int(share * box.width());
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(x, box.center().y()));
        ASSERT_EQ(1, seek.size());
        EXPECT_NEAR(seconds, seek[0][0].toDouble(), 0.5) << share;
    }
    // Each of the two clicks also emits segmentClicked with segment 3.
    EXPECT_EQ(2, clicked.size()); // the segment is made current as before
    EXPECT_EQ(3, clicked[0][0].toInt());
}
