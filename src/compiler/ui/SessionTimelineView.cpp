/*
 * Draws the session from a SessionTimeline plus edges_, the pixel columns timelineEdges computes
 * for the current width. Segment n spans columns edges_[n-1] up to edges_[n], so a laid-out strip
 * has count + 1 edges. TimelinePlayMap converts between seconds and a segment with a share of it,
 * for the play cursor and for click-to-seek. Vertically there is a loop band (font height + 6) on
 * top, the segment boxes, then a 5-px sound band below. Each setter invalidates only the
 * rectangles it changes, and paintEvent redraws only the segments those rectangles touch.
 */
#include "compiler/ui/SessionTimelineView.h"

#include "session/NormalizeSegment.h"

#include <QHelpEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

namespace quorvel {

namespace {

// Indexed by channel c, as are channelActive and the frequency arrays.
const QColor channelLineColours[] = {QColor(150, 20, 20), QColor(10, 110, 40), QColor(20, 50, 170),
                                     QColor(70, 70, 70)};
const QColor soundOnColour(96, 64, 144);

QColor toColour(const TimelineColour& c) {
    return QColor(c.r, c.g, c.b);
}

// Whether the widths or the loops differ, so every box moves.
bool layoutDiffers(const SessionTimeline& a, const SessionTimeline& b) {
    // Edges depend only on the count and each segment's playedTenths. When these and the loops
    // match, every box stays where it was.
    if (a.count() != b.count() || a.loops != b.loops) return true;
    for (int i = 0; i < a.count(); ++i)
        if (a.segments[i].playedTenths() != b.segments[i].playedTenths()) return true;
    return false;
}

} // namespace

SessionTimelineView::SessionTimelineView(QWidget* parent) : QWidget(parent) {
    setObjectName("sessionTimeline");
    setMouseTracking(true);
    // paintEvent fills its dirty rectangle itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Taller in a taller window, so the frequency ramps are easier to read.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMaximumHeight(160);
    setCursor(Qt::PointingHandCursor);
}

void SessionTimelineView::setMinimumFrequency(float hertz) {
    // Values of zero or below are ignored, because frequencyY takes the logarithm of this minimum.
    if (hertz > 0 && hertz != minimumFrequency_) {
        minimumFrequency_ = hertz;
        update();
    }
}

QSize SessionTimelineView::sizeHint() const {
    return {600, minimumSizeHint().height()};
}

QSize SessionTimelineView::minimumSizeHint() const {
    // Example: with a font height of 14, the loop band is 20 and the minimum height is 20 + 34 + 5
    // + 3 = 62.
    return {120, loopBandHeight() + 34 + soundBandHeight() + 3};
}

int SessionTimelineView::loopBandHeight() const {
    return fontMetrics().height() + 6;
}

QRect SessionTimelineView::boxArea() const {
    const int top = loopBandHeight();
    // The box area keeps at least 4 px of height even when the widget is shorter than the bands
    // need.
    return QRect(0, top, width(), std::max(4, height() - top - soundBandHeight() - 3));
}

void SessionTimelineView::relayout() {
    edges_ = timelineEdges(timeline_, width());
}

void SessionTimelineView::setTimeline(SessionTimeline timeline) {
    // A new layout rebuilds the play map and edges and repaints everything. Otherwise the edges
    // still fit, and only the changed segments' rectangles are invalidated before the new timeline
    // is stored.
    if (layoutDiffers(timeline, timeline_)) {
        timeline_ = std::move(timeline);
        playMap_ = TimelinePlayMap(timeline_);
        relayout();
        update();
        return;
    }
    // Here the counts are equal, because layoutDiffers returned false.
    for (int i = 0; i < timeline.count(); ++i)
        if (!(timeline.segments[i] == timeline_.segments[i])) update(segmentRect(i + 1));
    timeline_ = std::move(timeline);
}

void SessionTimelineView::setCurrentSegment(int segment) {
    if (segment == current_) return;
    // Both the old and new current boxes are invalidated; segmentRect gives an empty rectangle for
    // 0, the value before any segment is current.
    update(segmentRect(current_));
    current_ = segment;
    update(segmentRect(current_));
}

void SessionTimelineView::setPlayCursor(double seconds) {
    const QRect before = playCursorRect();
    playCursor_ = seconds;
    const QRect after = playCursorRect();
    // Nothing is repainted unless the cursor's column moved; otherwise both the old and new strips
    // are invalidated.
    if (after == before) return;
    update(before);
    update(after);
}

int SessionTimelineView::playCursorX() const {
    if (playCursor_ < 0) return -1;
    const TimelineSpot spot = playMap_.spotAt(playCursor_);
    if (spot.segment < 1 || spot.segment >= int(edges_.size())) return -1;
    const int left = edges_[spot.segment - 1];
    const int right = std::max(left, edges_[spot.segment] - 1);
    // Example: left 100 and next edge 120 give right 119. A share of 0.5 gives 100 + 10 = 110, and
    // a share of 1.0 gives 120, clamped to 119.
    return std::clamp(left + int(spot.share * (right - left + 1)), left, right);
}

QRect SessionTimelineView::playCursorRect() const {
    const int x = playCursorX();
    // The invalidated strip runs from x-1 to x+2, wider than the 2 px paintEvent fills at x and
    // x+1.
    return x < 0 ? QRect() : QRect(x - 1, 0, 4, height());
}

QRect SessionTimelineView::segmentRect(int segment) const {
    if (segment < 1 || segment >= int(edges_.size())) return {};
    const int top = loopBandHeight();
    // The rectangle reaches the widget's bottom, so it covers the sound band and the
    // current-segment bar.
    return QRect(edges_[segment - 1], top, edges_[segment] - edges_[segment - 1], height() - top);
}

int SessionTimelineView::segmentAt(const QPoint& at) const {
    // 0 means no segment, which callers test with segment > 0.
    if (at.y() < 0 || at.y() >= height()) return 0;
    return timelineSegmentAt(edges_, at.x());
}

void SessionTimelineView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void SessionTimelineView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int segment = segmentAt(at);
    if (event->button() == Qt::LeftButton && segment > 0) {
        emit segmentClicked(segment);
        const int left = edges_[segment - 1];
        // The width is at least 1, to avoid dividing by zero for a zero-width box.
        const int width = std::max(1, edges_[segment] - left);
        // Seeks to the pixel centre as a share of the box. Example: left 100, width 20, click at x
        // 109 gives 9.5 / 20 = 0.475.
        emit seekRequested(playMap_.secondsAt(segment, (at.x() - left + 0.5) / width));
    }
    QWidget::mousePressEvent(event);
}

bool SessionTimelineView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int segment = segmentAt(help->pos());
        if (segment > 0)
            QToolTip::showText(help->globalPos(), timelineDescription(timeline_, segment, format_),
                               this, segmentRect(segment));
        else
            QToolTip::hideText();
        // The tooltip event is consumed whether or not a segment was hit.
        return true;
    }
    return QWidget::event(event);
}

float SessionTimelineView::frequencyY(float hertz, const QRect& box) const {
    // Frequencies on a logarithmic scale from the session's minimum (bottom) to 75 Hz (top).
    const float low = std::log(minimumFrequency_);
    const float high = std::log(MaxFreq);
    const float f = std::clamp(hertz, minimumFrequency_, MaxFreq);
    const float share = (std::log(f) - low) / (high - low);
    // At the minimum the line sits at bottom-2, and at the maximum at top+2, since bottom = top +
    // height - 1. The geometric mean of the two frequencies lands halfway.
    return box.bottom() - 2 - share * (box.height() - 5);
}

void SessionTimelineView::paintSegment(QPainter& p, int segment) {
    const TimelineSegment& s = timeline_.segments[segment - 1];
    const QRect area = boxArea();
    const QRect box(edges_[segment - 1], area.top(), edges_[segment] - edges_[segment - 1],
                    area.height());
    // Zero-width boxes draw nothing, not even their sound band or highlight.
    if (box.width() <= 0) return;
    QLinearGradient fill(box.topLeft(), box.topRight());
    fill.setColorAt(0, toColour(s.startColour));
    fill.setColorAt(1, toColour(s.endColour));
    p.fillRect(box, fill);

    // Frequency lines are drawn only in boxes at least 3 px wide, and the left separator only at 4
    // px or more.
    if (box.width() >= 3) {
        p.setRenderHint(QPainter::Antialiasing, true);
        for (int c = 0; c < 4; ++c) {
            if (!s.channelActive[c]) continue;
            p.setPen(QPen(channelLineColours[c], 1.5));
            p.drawLine(QPointF(box.left() + 0.5, frequencyY(s.startFrequency[c], box)),
                       QPointF(box.right() + 0.5, frequencyY(s.endFrequency[c], box)));
        }
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    if (box.width() >= 4) {
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(box.topLeft(), box.bottomLeft());
    }

    const QRect sound(box.left(), area.bottom() + 3, box.width(), soundBandHeight());
    if (s.soundOn) p.fillRect(sound, soundOnColour);

    // The current segment gets an outline plus a 2-px bar at the widget's bottom edge, both inside
    // segmentRect, so invalidating it clears them.
    if (segment == current_) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box.adjusted(1, 1, -1, -1));
        p.fillRect(QRect(box.left(), height() - 2, box.width(), 2),
                   palette().color(QPalette::Highlight));
    }
}

void SessionTimelineView::paintLoops(QPainter& p, const QRect& dirty) {
    const int band = loopBandHeight();
    // The loop band is skipped when the dirty rectangle starts below it.
    if (dirty.top() >= band) return;
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();
    int labelsEnd = -1; // labels never overlap: a later one is left out
    for (const TimelineLoop& loop : timeline_.loops) {
        const int left = edges_[loop.first - 1];
        const int right = std::max(left + 1, edges_[loop.last] - 1);
        // Each deeper nesting level raises the bracket 3 px above the band's bottom.
        const int y = band - 2 - (loop.depth - 1) * 3;
        p.drawLine(left, y, right, y);
        p.drawLine(left, y, left, band - 1);
        p.drawLine(right, y, right, band - 1);
        const QString label = "repeat " + QString::number(loop.repeats);
        const QString shortLabel = QString::number(loop.repeats) + "x";
        const QString text =
            metrics.horizontalAdvance(label) + 4 <= right - left ? label : shortLabel;
        // Labels are placed greedily from left to right; one that would start before the previous
        // label's end is left out.
        if (left + 2 > labelsEnd) {
            p.drawText(QPoint(left + 2, y - 3), text);
            labelsEnd = left + 2 + metrics.horizontalAdvance(text) + 4;
        }
    }
}

void SessionTimelineView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect dirty = event->rect();
    p.fillRect(dirty, palette().color(QPalette::Window));
    paintedSegments_ = 0;
    // Nothing is drawn until relayout has produced count + 1 edges for the current timeline.
    if (timeline_.count() == 0 || int(edges_.size()) != timeline_.count() + 1) return;
    // Only the boxes the dirty parts touch (two far-apart boxes are two parts, not the strip
    // between them); the edges are sorted, so a binary search finds them.
    std::vector<bool> painted(timeline_.count() + 1, false);
    for (const QRect& part : event->region()) {
        const int first = std::max(1, timelineSegmentAt(edges_, part.left()));
        const int last = timelineSegmentAt(edges_, part.right());
        // When the part's right edge finds no segment, painting runs on to the last segment; first
        // is raised to at least 1 for the same case on the left.
        const int end = last > 0 ? last : timeline_.count();
        for (int n = first; n <= end; ++n) {
            if (painted[n]) continue;
            painted[n] = true;
            paintSegment(p, n);
            ++paintedSegments_;
        }
    }
    paintLoops(p, dirty);
    // The cursor is drawn after the boxes so it lies over them.
    if (const QRect cursor = playCursorRect(); cursor.intersects(dirty))
        p.fillRect(cursor.adjusted(1, 0, -1, 0), palette().color(QPalette::WindowText));
}

} // namespace quorvel
