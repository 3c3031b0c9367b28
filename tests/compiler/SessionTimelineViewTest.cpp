#include "compiler/ui/SessionTimelineView.h"

#include "CompilerTestSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// 250 ten-minute segments, the middle ones in a loop repeated 40 times: 1050 plays, each a
// little over a pixel wide at 1200 pixels.
SessionTimeline weekLongTimeline() {
    SessionTimeline t;
    t.segments.assign(250, test::timelineSegment(6000));
    for (TimelineSegment& s : t.segments)
        s.startColour = s.endColour = {200, 40, 40};
    t.segments[100].loopStart = true;
    t.segments[100].loopRepeat = 40;
    t.segments[100].loopLength = 20;
    t.computeLoops();
    return t;
}

struct ShownView {
    SessionTimelineView view;
    explicit ShownView(const SessionTimeline& t, int width) {
        view.setTimeline(t); // first, so the height makes room for its loop rows
        view.resize(width, view.minimumSizeHint().height());
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    void wheel(int x, int notches, Qt::KeyboardModifiers modifiers = {}) {
        const QPointF at(x, view.height() / 2);
        QWheelEvent e(at, view.mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &e);
    }
};

} // namespace

TEST(SessionTimelineView, RepaintsOnlyWhatChangedAndAClickChoosesASegmentAndAsksToPlayThere) {
    SessionTimeline t = weekLongTimeline();
    ShownView shown(t, 1200);
    SessionTimelineView& view = shown.view;
    view.repaint();
    EXPECT_EQ(1050, view.paintedSegmentCount());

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
    // A time changes: every play moves.
    t.segments[0].tenths = 3000;
    t.computeLoops();
    view.setTimeline(t);
    QCoreApplication::processEvents();
    EXPECT_EQ(1050, view.paintedSegmentCount());

    // Segment 110 in the loop's fifth pass.
    std::vector<TimelineBox> passes;
    for (const TimelineBox& box : view.drawnLayout().boxes)
        if (box.segment == 110) passes.push_back(box);
    ASSERT_EQ(41u, passes.size());
    QSignalSpy clicked(&view, &SessionTimelineView::segmentClicked);
    QSignalSpy seek(&view, &SessionTimelineView::seekRequested);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(passes[4].left, view.height() / 2));
    ASSERT_EQ(1, clicked.size());
    EXPECT_EQ(110, clicked[0][0].toInt());
    ASSERT_EQ(1, seek.size());
    const double seconds = seek[0][0].toDouble();
    EXPECT_GE(seconds, passes[4].startTenths / 10.0);
    EXPECT_LT(seconds, passes[4].startTenths / 10.0 + 600);
}

TEST(SessionTimelineView, TheWheelAndTheKeysZoomAndScroll) {
    const SessionTimeline t = test::largeNestedTimeline();
    ShownView shown(t, 544);
    SessionTimelineView& view = shown.view;
    const TimelineViewport& v = view.viewport();
    ASSERT_TRUE(v.showsWhole());

    // The plain wheel over a strip showing the whole session leaves it so.
    shown.wheel(200, -1);
    EXPECT_TRUE(v.showsWhole());
    // Ctrl+wheel zooms in around the pointer.
    const double under = v.tenthsAt(200);
    shown.wheel(200, 3, Qt::ControlModifier);
    EXPECT_NEAR(t.totalTenths / 1.953125, v.spanTenths(), 1);
    EXPECT_NEAR(under, v.tenthsAt(200), 1e-6);
    // Then the wheel turned towards the user moves on to later times, an eighth of the strip.
    const double start = v.startTenths();
    shown.wheel(200, -1);
    EXPECT_NEAR(start + 68 * v.tenthsPerPixel(), v.startTenths(), 1e-6);
    // Ctrl+wheel the other way zooms back out to the whole session.
    shown.wheel(200, -10, Qt::ControlModifier);
    EXPECT_TRUE(v.showsWhole());

    view.setFocus();
    const struct {
        Qt::Key key;
        double span;  // a share of the session's time
        double start; // the same; -1: the end of the span at the end of the session
    } keys[] = {
        {Qt::Key_Plus, 0.5, -2},  {Qt::Key_Plus, 0.25, -2},
        {Qt::Key_Home, 0.25, 0},  {Qt::Key_Right, 0.25, 0.25 / 8},
        {Qt::Key_End, 0.25, -1},  {Qt::Key_Left, 0.25, 0.75 - 0.25 / 8},
        {Qt::Key_Minus, 0.5, -2}, {Qt::Key_0, 1, 0},
    };
    for (const auto& k : keys) {
        QTest::keyClick(&view, k.key);
        EXPECT_NEAR(k.span * t.totalTenths, v.spanTenths(), 1) << k.key;
        if (k.start >= 0) {
            EXPECT_NEAR(k.start * t.totalTenths, v.startTenths(), 1) << k.key;
        }
        if (k.start == -1) {
            EXPECT_NEAR(t.totalTenths, v.endTenths(), 1) << k.key;
        }
    }
}

TEST(SessionTimelineView, ThePlayCursorIsAThinLineAtThePlayedTime) {
    SessionTimeline t = test::timelineOf({{30, 0, 0}, {30, 0, 0}});
    for (TimelineSegment& s : t.segments)
        s.startColour = s.endColour = {200, 200, 40};
    ShownView shown(t, 600);
    SessionTimelineView& view = shown.view;
    const int y = view.segmentRect(1).top() + 10;
    const auto colourAt = [&](int x) { return view.grab().toImage().pixelColor(x, y); };
    EXPECT_EQ(QColor(200, 200, 40), colourAt(450));

    view.setPlayCursor(45); // three quarters of the way
    EXPECT_EQ(QColor(Qt::black), colourAt(450));
    EXPECT_EQ(QColor(200, 200, 40), colourAt(447));
    view.setPlayCursor(-1);
    EXPECT_EQ(QColor(200, 200, 40), colourAt(450));
}
