#include "compiler/ui/SessionTimelineView.h"

#include "compiler/SessionTime.h"
#include "compiler/TimelineAxis.h"
#include "session/NormalizeSegment.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>

namespace quorvel {

namespace {

const QColor channelLineColours[] = {QColor(150, 20, 20), QColor(10, 110, 40), QColor(20, 50, 170),
                                     QColor(70, 70, 70)};
const QColor soundOnColour(96, 64, 144);

constexpr int LeastBoxHeight = 34;
constexpr int SoundBarGap = 3;
constexpr int SoundBarHeight = 5;
constexpr int MarkHeight = 2;
constexpr int TickLength = 4;
// The strip grows with the window up to this much taller than it must be.
constexpr int MostExtraHeight = 90;
// One step of + and -, and of a wheel notch with Ctrl held.
constexpr double KeyZoom = 2;
constexpr double WheelZoom = 1.25;
// One arrow key or wheel notch scrolls this part of the strip.
constexpr double ScrollPart = 1.0 / 8;

QColor toColour(const TimelineColour& c) {
    return QColor(c.r, c.g, c.b);
}

// Whether the times or the loops differ, so every box moves.
bool layoutDiffers(const SessionTimeline& a, const SessionTimeline& b) {
    if (a.count() != b.count() || a.loops != b.loops) return true;
    for (int i = 0; i < a.count(); ++i)
        if (a.segments[i].playedTenths() != b.segments[i].playedTenths()) return true;
    return false;
}

bool bandHolds(const TimelineBand& band, int segment) {
    return segment > 0 && segment < int(band.holds.size()) && band.holds[segment];
}

} // namespace

SessionTimelineView::SessionTimelineView(QWidget* parent) : QWidget(parent) {
    setObjectName("sessionTimeline");
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Taller in a taller window, so the frequency ramps are easier to read.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMaximumHeight(minimumSizeHint().height() + MostExtraHeight);
    setCursor(Qt::PointingHandCursor);
}

void SessionTimelineView::setMinimumFrequency(float hertz) {
    if (hertz > 0 && hertz != minimumFrequency_) {
        minimumFrequency_ = hertz;
        update();
    }
}

QSize SessionTimelineView::sizeHint() const {
    return {600, minimumSizeHint().height()};
}

QSize SessionTimelineView::minimumSizeHint() const {
    return {120, rowsShown() * rowHeight() + LeastBoxHeight + belowBoxesHeight()};
}

int SessionTimelineView::rowHeight() const {
    return fontMetrics().height() + 4;
}

int SessionTimelineView::rowsShown() const {
    return std::max(1, timeline_.loopRows());
}

int SessionTimelineView::belowBoxesHeight() const {
    return SoundBarGap + SoundBarHeight + 1 + MarkHeight + 1 + TickLength + fontMetrics().height();
}

QRect SessionTimelineView::boxArea() const {
    const int top = rowsShown() * rowHeight();
    return QRect(0, top, width(), std::max(4, height() - top - belowBoxesHeight()));
}

// A play's whole column: its box, its sound bar and its mark.
QRect SessionTimelineView::columnOf(int left, int right) const {
    const int top = boxArea().top();
    return QRect(left, top, right - left, markTop() + MarkHeight - top);
}

int SessionTimelineView::markTop() const {
    return boxArea().bottom() + 1 + SoundBarGap + SoundBarHeight + 1;
}

int SessionTimelineView::axisTop() const {
    return markTop() + MarkHeight + 1;
}

void SessionTimelineView::computeLayout() {
    view_.setWidth(width());
    const QFontMetrics metrics = fontMetrics();
    layout_ = layoutTimeline(timeline_, view_,
                             [&](const QString& text) { return metrics.horizontalAdvance(text); });
}

void SessionTimelineView::relayout() {
    computeLayout();
    update();
}

void SessionTimelineView::setTimeline(SessionTimeline timeline) {
    if (layoutDiffers(timeline, timeline_)) {
        const int rowsBefore = rowsShown();
        timeline_ = std::move(timeline);
        view_.setSession(timeline_.totalTenths);
        if (rowsShown() != rowsBefore) {
            setMaximumHeight(minimumSizeHint().height() + MostExtraHeight);
            updateGeometry();
        }
        relayout();
        return;
    }
    std::vector<int> changed;
    for (int i = 0; i < timeline.count(); ++i)
        if (!(timeline.segments[i] == timeline_.segments[i])) changed.push_back(i + 1);
    timeline_ = std::move(timeline);
    // The bands' colours are averages over what they hold: they are laid out again.
    computeLayout();
    for (int segment : changed)
        updateSegment(segment);
}

void SessionTimelineView::updateSegment(int segment) {
    for (const TimelineBox& box : layout_.boxes)
        if (box.segment == segment) update(columnOf(box.left, box.right));
    for (const TimelineBand& band : layout_.bands)
        if (bandHolds(band, segment)) update(columnOf(band.left, band.right));
}

void SessionTimelineView::setCurrentSegment(int segment) {
    if (segment == current_) return;
    updateSegment(current_);
    current_ = segment;
    showSegment(segment);
    updateSegment(current_);
}

void SessionTimelineView::showSegment(int segment) {
    if (segment < 1 || segment > timeline_.count() || view_.showsWhole()) return;
    for (const TimelineBox& box : layout_.boxes)
        if (box.segment == segment && box.right > 0 && box.left < width()) return;
    for (const TimelineBand& band : layout_.bands)
        if (bandHolds(band, segment)) return;
    view_.scrollTo(double(firstPlayTenths(timeline_, segment)) - view_.spanTenths() / 4);
    relayout();
}

void SessionTimelineView::setPlayCursor(double seconds) {
    const double tenths = seconds < 0 ? -1 : seconds * 10;
    if (tenths == playCursor_) return;
    const auto cursorColumn = [&] {
        const int x = static_cast<int>(std::lround(view_.xOf(playCursor_)));
        return QRect(x - 1, 0, 3, height());
    };
    if (playCursor_ >= 0) update(cursorColumn());
    const bool wasInView = playCursor_ >= view_.startTenths() && playCursor_ <= view_.endTenths();
    playCursor_ = tenths;
    if (playCursor_ < 0) return;
    // A cursor the user was watching runs off the right edge: the next page follows.
    if (wasInView && playCursor_ > view_.endTenths()) {
        view_.scrollTo(playCursor_);
        relayout();
        return;
    }
    update(cursorColumn());
}

QRect SessionTimelineView::segmentRect(int segment) const {
    for (const TimelineBox& box : layout_.boxes)
        if (box.segment == segment && box.right > 0 && box.left < width())
            return columnOf(std::max(0, box.left), std::min(width(), box.right));
    return {};
}

int SessionTimelineView::segmentAt(const QPoint& at) const {
    if (at.y() < 0 || at.y() >= height() || at.x() < 0 || at.x() >= width()) return 0;
    return timeline_.played.playAt(static_cast<int64_t>(view_.tenthsAt(at.x() + 0.5))).segment;
}

void SessionTimelineView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void SessionTimelineView::zoomAround(double x, double factor) {
    view_.zoomAround(x, factor);
    relayout();
}

void SessionTimelineView::scrollBy(double pixels) {
    view_.scrollBy(pixels);
    relayout();
}

void SessionTimelineView::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const int segment = segmentAt(at);
    if (segment == 0) return;
    emit segmentClicked(segment);
    emit seekRequested(view_.tenthsAt(at.x() + 0.5) / 10);
}

// Ctrl+wheel zooms, as it does in browsers and documents; the plain wheel never changes the
// scale by surprise: it moves along the session (down is later), as the horizontal wheel and
// Shift+wheel do. A strip showing the whole session passes the wheel on.
void SessionTimelineView::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        const int notches = delta.y() != 0 ? delta.y() : delta.x();
        if (notches != 0) zoomAround(event->position().x(), std::pow(WheelZoom, notches / 120.0));
        event->accept();
        return;
    }
    if (view_.showsWhole()) {
        event->ignore();
        return;
    }
    const int notches = delta.x() != 0 ? delta.x() : delta.y();
    scrollBy(-notches / 120.0 * width() * ScrollPart);
    event->accept();
}

bool SessionTimelineView::handlesKey(const QKeyEvent* event) const {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_0:
        return true;
    default:
        return false;
    }
}

// Keys zoom around the pointer when it is over the strip, else around the middle.
double SessionTimelineView::keyAnchorX() const {
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    return rect().contains(pointer) ? pointer.x() : width() / 2.0;
}

void SessionTimelineView::keyPressEvent(QKeyEvent* event) {
    if (!handlesKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomAround(keyAnchorX(), KeyZoom);
        break;
    case Qt::Key_Minus:
        zoomAround(keyAnchorX(), 1 / KeyZoom);
        break;
    case Qt::Key_Left:
        scrollBy(-width() * ScrollPart);
        break;
    case Qt::Key_Right:
        scrollBy(width() * ScrollPart);
        break;
    case Qt::Key_Home:
        view_.scrollTo(0);
        relayout();
        break;
    case Qt::Key_End:
        view_.scrollTo(view_.totalTenths());
        relayout();
        break;
    case Qt::Key_0:
        view_.showWhole();
        relayout();
        break;
    }
    event->accept();
}

void SessionTimelineView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void SessionTimelineView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

bool SessionTimelineView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    case QEvent::ShortcutOverride:
        // The strip's keys win over the window's shortcuts while it has the focus.
        if (handlesKey(static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::NativeGesture: {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            zoomAround(gesture->position().x(), 1 + gesture->value());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

QString SessionTimelineView::toolTipAt(const QPoint& at) const {
    const double tenths = view_.tenthsAt(at.x() + 0.5);
    if (timeline_.count() == 0 || tenths < 0 || tenths >= view_.totalTenths()) return {};
    const auto played = static_cast<int64_t>(tenths);
    if (at.y() < boxArea().top()) {
        const int row = at.y() / rowHeight() + 1;
        for (const TimelineBracket& b : layout_.brackets) {
            if (b.row != row || at.x() < b.left || at.x() >= b.right) continue;
            if (b.loopStart == 0)
                return "Loops too short to show here one by one: zoom in (Ctrl+wheel or +) to "
                       "see them";
            const TimelineLoop* loop = loopStartingOn(timeline_, b.loopStart);
            if (!loop) return {};
            QString text = loopText(*loop);
            for (const LoopPass& pass : timeline_.played.playAt(played).loops)
                if (pass.firstSegment == b.loopStart)
                    text = text + "\nHere: pass " + QString::number(pass.pass) + " of " +
                           QString::number(pass.passes);
            return text;
        }
        return {};
    }
    if (at.y() >= axisTop()) return axisTimeText(played, true);
    QString text = timelinePlayDescription(timeline_, played, format_);
    for (const TimelineBand& band : layout_.bands)
        if (at.x() >= band.left && at.x() < band.right)
            text = QString::number(std::llround(band.plays)) +
                   " plays too short to draw one by one run together here: zoom in "
                   "(Ctrl+wheel or +) to see them.\n" +
                   text;
    return text;
}

float SessionTimelineView::frequencyY(float hertz, const QRect& box) const {
    // Frequencies on a logarithmic scale from the session's minimum (bottom) to 75 Hz (top).
    const float low = std::log(minimumFrequency_);
    const float high = std::log(MaxFreq);
    const float f = std::clamp(hertz, minimumFrequency_, MaxFreq);
    const float share = (std::log(f) - low) / (high - low);
    return box.bottom() - 2 - share * (box.height() - 5);
}

void SessionTimelineView::paintBox(QPainter& p, const TimelineBox& b) {
    const TimelineSegment& s = timeline_.segments[b.segment - 1];
    const QRect area = boxArea();
    const QRect box(b.left, area.top(), b.right - b.left, area.height());
    QLinearGradient fill(box.topLeft(), box.topRight());
    fill.setColorAt(0, toColour(s.startColour));
    fill.setColorAt(1, toColour(s.endColour));
    p.fillRect(box, fill);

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

    const QRect sound(box.left(), area.bottom() + 1 + SoundBarGap, box.width(), SoundBarHeight);
    if (s.soundOn) p.fillRect(sound, soundOnColour);

    if (b.segment == current_) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        if (box.width() >= 4) p.drawRect(box.adjusted(1, 1, -1, -1));
        p.fillRect(QRect(box.left(), markTop(), box.width(), MarkHeight),
                   palette().color(QPalette::Highlight));
    }
}

// Plays run together: their average light, with a dotted edge at the top that says so, and the
// sound bar as strong as the share of their time with sound.
void SessionTimelineView::paintBand(QPainter& p, const TimelineBand& b) {
    const QRect area = boxArea();
    const QRect band(b.left, area.top(), b.right - b.left, area.height());
    p.fillRect(band, toColour(b.colour));
    p.fillRect(QRect(band.left(), band.top(), band.width(), 3),
               QBrush(palette().color(QPalette::Mid), Qt::Dense4Pattern));
    if (b.soundShare > 0) {
        QColor sound = soundOnColour;
        sound.setAlphaF(std::clamp(0.25 + 0.75 * b.soundShare, 0.0, 1.0));
        p.fillRect(
            QRect(band.left(), area.bottom() + 1 + SoundBarGap, band.width(), SoundBarHeight),
            sound);
    }
    if (bandHolds(b, current_))
        p.fillRect(QRect(band.left(), markTop(), band.width(), MarkHeight),
                   QBrush(palette().color(QPalette::Highlight), Qt::Dense4Pattern));
}

// Each bracket keeps to its row: a line along the bottom with short ends rising from it, the
// label above the line, and the pass marks left out where the label stands.
void SessionTimelineView::paintBrackets(QPainter& p) {
    const QFontMetrics metrics = fontMetrics();
    const QColor ink = palette().color(QPalette::WindowText);
    for (const TimelineBracket& b : layout_.brackets) {
        const int top = (b.row - 1) * rowHeight();
        const int line = top + rowHeight() - 2;
        const int right = b.right - 1;
        if (b.loopStart == 0) {
            p.setPen(QPen(palette().color(QPalette::Mid), 2, Qt::DotLine));
            p.drawLine(b.left, line, right, line);
            continue;
        }
        p.setPen(ink);
        p.drawLine(b.left, line, right, line);
        p.drawLine(b.left, line - 4, b.left, line);
        p.drawLine(right, line - 4, right, line);
        const int labelRight = b.labelLeft + metrics.horizontalAdvance(b.label);
        for (int x : b.passEdges)
            if (b.label.isEmpty() || x < b.labelLeft - 2 || x > labelRight + 2)
                p.drawLine(x, line - 2, x, line);
        if (!b.label.isEmpty())
            p.drawText(QPoint(b.labelLeft, top + 1 + metrics.ascent()), b.label);
    }
}

void SessionTimelineView::paintAxis(QPainter& p) {
    const QFontMetrics metrics = fontMetrics();
    const int top = axisTop();
    p.setPen(palette().color(QPalette::WindowText));
    const auto ticks =
        timelineTicks(view_, [&](const QString& text) { return metrics.horizontalAdvance(text); });
    for (const TimelineTick& tick : ticks) {
        const int x = std::clamp(tick.x, 0, width() - 1);
        if (tick.label.isEmpty()) {
            p.drawLine(x, top, x, top + TickLength / 2);
            continue;
        }
        p.drawLine(x, top, x, top + TickLength + metrics.ascent());
        p.drawText(QPoint(x + 2, top + TickLength + metrics.ascent() - 1), tick.label);
    }
}

// A thin dark line with a light one beside it, to be seen on any light.
void SessionTimelineView::paintPlayCursor(QPainter& p) {
    if (playCursor_ < 0 || playCursor_ < view_.startTenths() || playCursor_ > view_.endTenths())
        return;
    const int x = static_cast<int>(std::lround(view_.xOf(playCursor_)));
    p.setPen(Qt::black);
    p.drawLine(x, 0, x, axisTop());
    p.setPen(Qt::white);
    p.drawLine(x + 1, boxArea().top(), x + 1, boxArea().bottom());
}

void SessionTimelineView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRegion dirty = event->region();
    p.fillRect(event->rect(), palette().color(QPalette::Window));
    paintedSegments_ = 0;
    if (timeline_.count() == 0) return;
    for (const TimelineBox& box : layout_.boxes)
        if (dirty.intersects(columnOf(box.left, box.right))) {
            paintBox(p, box);
            ++paintedSegments_;
        }
    for (const TimelineBand& band : layout_.bands)
        if (dirty.intersects(columnOf(band.left, band.right))) {
            paintBand(p, band);
            ++paintedSegments_;
        }
    if (dirty.intersects(QRect(0, 0, width(), boxArea().top()))) paintBrackets(p);
    if (dirty.intersects(QRect(0, axisTop(), width(), height() - axisTop()))) paintAxis(p);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(boxArea().adjusted(0, 0, -1, -1));
    }
    paintPlayCursor(p);
}

} // namespace quorvel
