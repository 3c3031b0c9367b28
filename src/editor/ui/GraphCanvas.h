#pragma once
// The painted grid of the graphics editor (object name "fraGraf"): one widget for all graphs,
// with the row names and scales at its left. It also takes the keyboard while the grid is in
// use (the arrow keys, Enter and "=") and carries the floating edit box "txtFloater".

#include "editor/GraphicsEditor.h"

#include <QWidget>

class QLineEdit;

namespace quorvel {

class GraphCanvas : public QWidget {
    Q_OBJECT
  public:
    explicit GraphCanvas(GraphicsEditor& editor, QWidget* parent = nullptr);

    QLineEdit* floater() const { return floater_; }
    // Where a graph lies on the canvas, with room for its line-end marks.
    QRect graphRect(const GraphCell& cell) const;
    // The width of the row names and scales left of the graphs.
    int scaleWidth() const;
    // Mirrors the open value into the floating box and repaints one graph, or all of them.
    void refreshGraph(const GraphCell& cell);
    void refreshAll();

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void paintRowScale(QPainter& p, int row);
    void paintGraph(QPainter& p, const GraphCell& cell);
    void placeFloater();
    void updateGridArea();
    // A key the grid acts on; false for the others.
    bool graphKey(QKeyEvent* event);

    GraphicsEditor& editor_;
    GraphicsState& state_;
    QLineEdit* floater_;
};

} // namespace quorvel
