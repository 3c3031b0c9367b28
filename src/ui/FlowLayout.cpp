/*
 * Lays items out in lines that wrap at the available width, keeping the items in the order they
 * were added. One routine, arrange(), serves both heightForWidth(), which only measures, and
 * setGeometry(), which places. sizeHint() asks for everything on a single line and minimumSize()
 * for just the widest item, so the layout can shrink until each item has a line to itself. The
 * layout owns its items and deletes them when it is destroyed.
 */
#include "ui/FlowLayout.h"

#include <QWidget>
#include <algorithm>
#include <vector>

namespace quorvel {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // takeAt(0) returns nullptr once the list is empty, which ends the loop after every owned item
    // is deleted.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    // An index outside the list gives nullptr rather than failing.
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const {
    // Measure only: arrange() reads just the width, so a height of 0 does no harm.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
    // As narrow as the widest item: everything else can go onto lines of its own.
    QSize size;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    // All on one line.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        // Spacing goes only between items: widths 40 and 60 with spacing 6 give 106.
        if (width > 0) width += spacing_;
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const {
    // Margins come off first; the returned height adds them back.
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.y();
    // One line at a time: the items that fit side by side, then placed centred on the line so
    // a caption stands level with the box beside it.
    qsizetype next = 0;
    while (next < items_.size()) {
        std::vector<QLayoutItem*> line;
        int width = 0;
        int lineHeight = 0;
        // The first item always joins the line, even one wider than the area, so each pass takes
        // at least one item and the loop moves on.
        for (; next < items_.size(); ++next) {
            QLayoutItem* item = items_[next];
            if (item->isEmpty()) continue;
            const QSize hint = item->sizeHint();
            const int wanted = line.empty() ? hint.width() : width + spacing_ + hint.width();
            // next is left on the item that did not fit, so that item starts the next line.
            if (!line.empty() && wanted > area.width()) break;
            line.push_back(item);
            width = wanted;
            lineHeight = std::max(lineHeight, hint.height());
        }
        // Only empty items were left, so no line follows.
        if (line.empty()) break;
        if (place) {
            int x = area.x();
            for (QLayoutItem* item : line) {
                const QSize hint = item->sizeHint();
                // An item wider than the area can only stand alone on its line, and it is clipped
                // to the area's width.
                const QSize size(std::min(hint.width(), area.width()), hint.height());
                // Centred in the line's height: a 16-high item on a 24-high line sits 4 down.
                item->setGeometry(QRect(QPoint(x, y + (lineHeight - size.height()) / 2), size));
                x += hint.width() + spacing_;
            }
        }
        y += lineHeight + spacing_;
    }
    const int used = y > area.y() ? y - spacing_ - area.y() : 0;
    return used + contentsMargins().top() + contentsMargins().bottom();
}

} // namespace quorvel
