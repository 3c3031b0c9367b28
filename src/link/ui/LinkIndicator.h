#pragma once
// The link's small displays in the main window: the round indicator indicatorColour and the port
// label portStatusText. Both show the link's view; the window refreshes them when it changes.

#include "link/LinkState.h"

#include <QLabel>
#include <QWidget>

namespace quorvel {

class LinkIndicator : public QWidget {
    Q_OBJECT
  public:
    explicit LinkIndicator(QWidget* parent = nullptr);

    void refresh(const LinkView& view) { setColour(view.indicatorColour); }
    // Colour as 0xBBGGRR.
    void setColour(uint32_t bgr);
    uint32_t colour() const { return bgr_; }
    QSize sizeHint() const override { return {14, 14}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    uint32_t bgr_ = IndicatorColour::Red;
};

// While the port is open: "Port 4 19200". While it is closed it says that no unit is connected
// and offers, one click away, the ways to connect one.
class PortStatusLabel : public QLabel {
    Q_OBJECT
  public:
    explicit PortStatusLabel(QWidget* parent = nullptr);
    void refresh(const LinkView& view);

  signals:
    void connectRequested();
};

} // namespace quorvel
