#pragma once
// The segment option pop-up menu: five items, the last with four sub-items. It shows a
// PopupMenuModel and reports the item chosen.

#include "editor/SegmentPopup.h"

#include <QMenu>
#include <QPoint>
#include <array>
#include <optional>

namespace quorvel {

class SegmentPopupMenu {
  public:
    explicit SegmentPopupMenu(QWidget* parent);

    // Shows the menu at a global position and waits for the user; nothing when dismissed.
    std::optional<PopupItem> exec(const PopupMenuModel& model, const QPoint& globalPos);
    QMenu* menu() const { return menu_; }

  private:
    void show(const PopupMenuModel& model);

    QMenu* menu_;
    QMenu* subMenu_;
    std::array<QAction*, 9> actions_{}; // in PopupItem order
};

} // namespace quorvel
