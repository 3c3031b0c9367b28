#pragma once
// The strip under the editor that shows the whole session as it plays: every pass of every loop
// in turn, each play as wide as its share of the played time, coloured by its light from start
// to end, with its channels' frequency ramps and its sound switch below; plays too short for a
// pixel run together in bands. The loops' brackets stand above, a row per level of nesting, and
// a time axis below. A click makes a segment current and asks to play from there; hovering
// describes what is under the pointer. Ctrl+wheel zooms around the pointer, the wheel scrolls;
// with the focus, + and - zoom, the arrows scroll, Home and End go to the ends, 0 shows it all.

#include "compiler/TimelineLayout.h"

#include <QWidget>

namespace quorvel {

class SessionTimelineView : public QWidget {
    Q_OBJECT
  public:
    explicit SessionTimelineView(QWidget* parent = nullptr);

    void setNumberFormat(const NumberFormat& format) { format_ = format; }
    // The lowest frequency the frequency lines reach down to (the session's minimum).
    void setMinimumFrequency(float hertz);
    // Repaints the whole strip when the times or loops changed, else only the plays whose look
    // changed.
    void setTimeline(SessionTimeline timeline);
    // Scrolls a zoomed strip to the segment when none of its plays is in view.
    void setCurrentSegment(int segment);
    // Where the session is playing, in seconds of played time; negative hides the cursor.
    void setPlayCursor(double seconds);

    const SessionTimeline& timeline() const { return timeline_; }
    int currentSegment() const { return current_; }
    const TimelineViewport& viewport() const { return view_; }
    const TimelineLayout& drawnLayout() const { return layout_; }
    // The first box of segment n in view, in widget coordinates (empty when none is).
    QRect segmentRect(int segment) const;
    int segmentAt(const QPoint& at) const;
    // Boxes and bands drawn by the last paint, for the look of partial updates in tests and
    // benchmarks.
    int paintedSegmentCount() const { return paintedSegments_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    void segmentClicked(int segment);
    // The played time under the pointer on a click.
    void seekRequested(double seconds);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void computeLayout();
    void relayout();
    void zoomAround(double x, double factor);
    void scrollBy(double pixels);
    double keyAnchorX() const;
    bool handlesKey(const QKeyEvent* event) const;
    void updateSegment(int segment);
    void showSegment(int segment);
    QString toolTipAt(const QPoint& at) const;

    // From the top: the loop rows, the boxes, the sound bar, the current segment's mark, the
    // time axis.
    int rowHeight() const;
    int rowsShown() const;
    int belowBoxesHeight() const;
    QRect boxArea() const;
    QRect columnOf(int left, int right) const;
    int markTop() const;
    int axisTop() const;

    void paintBox(class QPainter& p, const TimelineBox& box);
    void paintBand(class QPainter& p, const TimelineBand& band);
    void paintBrackets(class QPainter& p);
    void paintAxis(class QPainter& p);
    void paintPlayCursor(class QPainter& p);
    float frequencyY(float hertz, const QRect& box) const;

    SessionTimeline timeline_;
    TimelineViewport view_;
    TimelineLayout layout_;
    int current_ = 0;
    double playCursor_ = -1; // tenths
    NumberFormat format_;
    float minimumFrequency_ = 0.1f;
    int paintedSegments_ = 0;
};

} // namespace quorvel
