/*
 * Gives the toolbar its icons. Each button first asks the desktop icon theme for its standard
 * name; when the theme has none, it falls back to a drawing made here. paintIcon draws each icon
 * on a 24-unit square, using two shared helpers: a dog-eared page and a curved arrow. fallbackIcon
 * renders that same drawing at four pixel sizes into one QIcon.
 */
#include "app/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quorvel {

namespace {

// An enum value outside the switch gives an empty name, which leaves toolbarIcon with only the
// drawn fallback.
const char* themeName(ToolbarIcon which) {
    switch (which) {
    case ToolbarIcon::New:
        return "document-new";
    case ToolbarIcon::Open:
        return "document-open";
    case ToolbarIcon::Save:
        return "document-save";
    case ToolbarIcon::Undo:
        return "edit-undo";
    case ToolbarIcon::Redo:
        return "edit-redo";
    case ToolbarIcon::InsertSegment:
        return "list-add";
    case ToolbarIcon::DeleteSegment:
        return "list-remove";
    case ToolbarIcon::OpenPort:
        return "network-wired";
    case ToolbarIcon::Upload:
        return "document-send";
    case ToolbarIcon::Run:
        return "media-playback-start";
    case ToolbarIcon::Stop:
        return "media-playback-stop";
    }
    return "";
}

// This dark grey is the default outline pen set in paintIcon; cases that change the pen restore it
// or draw nothing after.
const QColor Ink(60, 60, 60);

// The top-right corner is cut from (14,2) to (19,7), and the polyline draws the folded flap. The
// brush is left white for whatever the caller draws next.
void page(QPainter& p) {
    QPainterPath sheet;
    sheet.moveTo(5, 2);
    sheet.lineTo(14, 2);
    sheet.lineTo(19, 7);
    sheet.lineTo(19, 22);
    sheet.lineTo(5, 22);
    sheet.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.drawPolyline(QPolygonF({QPointF(14, 2), QPointF(14, 7), QPointF(19, 7)}));
}

// Mirroring translates by 24 and then flips x, so each x becomes 24 − x. The left-pointing Undo
// arrow, with its head near x 3–10, becomes a right-pointing Redo arrow with its head near x
// 14–21. The transform is not restored, so the arrow must be the last thing drawn.
void curvedArrow(QPainter& p, bool mirrored) {
    if (mirrored) {
        p.translate(24, 0);
        p.scale(-1, 1);
    }
    QPainterPath arc;
    arc.moveTo(20, 18);
    arc.cubicTo(20, 8, 12, 6, 6, 10);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 90, 170), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc);
    p.setBrush(QColor(40, 90, 170));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(3, 11), QPointF(9, 5), QPointF(10, 13)}));
}

// The pen set here is the shared outline; each case only changes the brush, or the pen where it
// needs a thicker or coloured stroke.
void paintIcon(QPainter& p, ToolbarIcon which) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Ink, 1.4));
    switch (which) {
    case ToolbarIcon::New:
        page(p);
        break;
    case ToolbarIcon::Open:
        p.setBrush(QColor(230, 190, 90));
        p.drawPolygon(QPolygonF({QPointF(2, 6), QPointF(9, 6), QPointF(11, 8), QPointF(21, 8),
                                 QPointF(21, 20), QPointF(2, 20)}));
        p.setBrush(QColor(245, 215, 130));
        p.drawPolygon(
            QPolygonF({QPointF(4, 11), QPointF(23, 11), QPointF(21, 20), QPointF(2, 20)}));
        break;
    case ToolbarIcon::Save:
        p.setBrush(QColor(70, 110, 180));
        p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 3, 10, 6));
        p.drawRect(QRectF(6, 13, 12, 8));
        break;
    case ToolbarIcon::Undo:
        curvedArrow(p, false);
        break;
    case ToolbarIcon::Redo:
        curvedArrow(p, true);
        break;
    case ToolbarIcon::InsertSegment:
    // Both icons draw the page with a horizontal bar from (8,15) to (16,15). Insert adds a
    // vertical bar through (12,15) to make a green plus, and Delete keeps the bar as a red minus.
    case ToolbarIcon::DeleteSegment: {
        page(p);
        const QColor sign =
            which == ToolbarIcon::InsertSegment ? QColor(30, 140, 60) : QColor(190, 40, 40);
        p.setPen(QPen(sign, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 15), QPointF(16, 15));
        if (which == ToolbarIcon::InsertSegment) p.drawLine(QPointF(12, 11), QPointF(12, 19));
        break;
    }
    // A grey plug body with two prongs rising from its top edge at y 9 and a cable leaving its
    // bottom edge at y 19.
    case ToolbarIcon::OpenPort:
        p.setBrush(QColor(120, 120, 120));
        p.drawRoundedRect(QRectF(6, 9, 12, 10), 2, 2);
        p.setPen(QPen(Ink, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 3), QPointF(9, 9));
        p.drawLine(QPointF(15, 3), QPointF(15, 9));
        p.drawLine(QPointF(12, 19), QPointF(12, 23));
        break;
    // An open tray along the bottom with a green arrow pointing up out of it.
    case ToolbarIcon::Upload:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Ink, 2));
        p.drawPolyline(
            QPolygonF({QPointF(3, 15), QPointF(3, 21), QPointF(21, 21), QPointF(21, 15)}));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 140, 60));
        p.drawPolygon(QPolygonF({QPointF(12, 2), QPointF(19, 10), QPointF(15, 10), QPointF(15, 17),
                                 QPointF(9, 17), QPointF(9, 10), QPointF(5, 10)}));
        break;
    case ToolbarIcon::Run:
        p.setBrush(QColor(30, 150, 60));
        p.drawPolygon(QPolygonF({QPointF(6, 3), QPointF(21, 12), QPointF(6, 21)}));
        break;
    case ToolbarIcon::Stop:
        p.setBrush(QColor(200, 45, 45));
        p.drawRoundedRect(QRectF(5, 5, 14, 14), 2, 2);
        break;
    }
}

} // namespace

QIcon fallbackIcon(ToolbarIcon which) {
    QIcon icon;
    // Drawn on a 24-unit square at each size, so the icon stays sharp on dense screens.
    for (int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.scale(size / 24.0, size / 24.0);
        paintIcon(p, which);
        // Painting is finished here, before the pixmap is copied into the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon toolbarIcon(ToolbarIcon which) {
    // The drawn icon is built even when the theme supplies one.
    return QIcon::fromTheme(themeName(which), fallbackIcon(which));
}

} // namespace quorvel
