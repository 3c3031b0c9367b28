#pragma once
// The strip under the editor that shows the whole session: a box per segment as wide as its share
// of the played time, coloured by its light from start to end, with its channels' frequency
// ramps, its sound switch below and the loops (with their repeat counts) above. A click makes a
// segment current and asks to play from there; hovering describes it. A play cursor shows where
// the preview is. Only what changed is repainted.

#include "compiler/SessionTimeline.h"
#include "compiler/TimelinePlayMap.h"

#include <QWidget>

namespace quorvel {

class SessionTimelineView : public QWidget {
    Q_OBJECT
  public:
    explicit SessionTimelineView(QWidget* parent = nullptr);

    void setNumberFormat(const NumberFormat& format) { format_ = format; }
    // The lowest frequency the frequency lines reach down to (the session's minimum).
    void setMinimumFrequency(float hertz);
    // Repaints the whole strip when the widths or loops changed, else only the segments whose
    // look changed.
    void setTimeline(SessionTimeline timeline);
    void setCurrentSegment(int segment);
    // The moment of the session the cursor shows; negative hides it.
    void setPlayCursor(double seconds);

    const SessionTimeline& timeline() const { return timeline_; }
    int currentSegment() const { return current_; }
    // Segment n's box in widget coordinates (empty outside 1..count).
    QRect segmentRect(int segment) const;
    int segmentAt(const QPoint& at) const;
    // Segments drawn by the last paint, for the look of partial updates in tests and benchmarks.
    int paintedSegmentCount() const { return paintedSegments_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    void segmentClicked(int segment);
    // The moment under a click, to play from.
    void seekRequested(double seconds);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void relayout();
    int loopBandHeight() const;
    int soundBandHeight() const { return 5; }
    QRect boxArea() const;
    void paintSegment(class QPainter& p, int segment);
    void paintLoops(class QPainter& p, const QRect& dirty);
    float frequencyY(float hertz, const QRect& box) const;
    // The cursor's column, or -1 while it is hidden.
    int playCursorX() const;
    QRect playCursorRect() const;

    SessionTimeline timeline_;
    std::vector<int> edges_;
    int current_ = 0;
    NumberFormat format_;
    float minimumFrequency_ = 0.1f;
    int paintedSegments_ = 0;
    TimelinePlayMap playMap_;
    double playCursor_ = -1;
};

} // namespace quorvel
