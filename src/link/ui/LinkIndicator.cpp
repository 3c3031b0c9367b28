/*
 * Draws the link's round indicator in a colour held as 0xBBGGRR and keeps the port label in step
 * with the link's view. Both widgets change only when the new value differs, so a refresh with
 * nothing new neither repaints nor resets text.
 */
#include "link/ui/LinkIndicator.h"

#include <QPainter>

namespace quorvel {

namespace {

// Red is the low byte: 0x0000FF gives rgb(255, 0, 0), and 0xFF0000 gives rgb(0, 0, 255).
QColor fromBgr(uint32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

} // namespace

LinkIndicator::LinkIndicator(QWidget* parent) : QWidget(parent) {
    setObjectName("shpCirkl");
    // Fixed at the 14 by 14 hint, so no layout can stretch the circle into an ellipse.
    setFixedSize(sizeHint());
}

void LinkIndicator::setColour(uint32_t bgr) {
    if (bgr == bgr_) return;
    bgr_ = bgr;
    update();
}

void LinkIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fromBgr(bgr_));
    // Inset by one pixel so the one-pixel black outline is not clipped at the widget's edge.
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
}

PortStatusLabel::PortStatusLabel(QWidget* parent) : QLabel(parent) {
    setObjectName("lblPortStat");
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Any link in the text, whatever its href, asks to connect.
    connect(this, &QLabel::linkActivated, this, [this] { emit connectRequested(); });
}

void PortStatusLabel::refresh(const LinkView& view) {
    // An open port with empty status text still counts as not connected and gets the connect
    // offer.
    const bool connected = view.portOpen && !view.portStatusText.isEmpty();
    const QString wanted = connected
                               ? view.portStatusText.toHtmlEscaped()
                               : QString("No unit &ndash; <a href=\"connect\">Connect...</a>");
    if (text() == wanted) return;
    setText(wanted);
    setToolTip(connected ? QString()
                         : QString("Plug in the unit, choose its port in Quorvel > Set COM Port, "
                                   "or use the simulated unit."));
}

} // namespace quorvel
