/*
 * Wraps a QMenu with four plain items and a fifth that opens a sub-menu of four more: nine actions
 * kept in PopupItem order. exec first copies a PopupMenuModel's captions, visibility, enabled and
 * check states into the actions. It then runs the menu and maps the chosen action back to a
 * PopupItem through the index stored in the action's data.
 */
#include "editor/ui/SegmentPopupMenu.h"

namespace quorvel {

SegmentPopupMenu::SegmentPopupMenu(QWidget* parent)
    : menu_(new QMenu(parent)), subMenu_(new QMenu(menu_)) {
    menu_->setObjectName("mnuPopupMnu");
    subMenu_->setObjectName("mnuOpt5Menu");
    static const char* names[] = {"mnuOpt1", "mnuOpt2", "mnuOpt3", "mnuOpt4", "mnuOpt5",
                                  "mnuOp5A", "mnuOp5B", "mnuOp5C", "mnuOp5D"};
    // Actions 0–3 are top-level items, 4 is the sub-menu's own action, and 5–8 sit inside the
    // sub-menu. Each action's data holds its index, for exec.
    for (int i = 0; i < 4; ++i)
        actions_[i] = menu_->addAction(QString());
    actions_[4] = menu_->addMenu(subMenu_);
    for (int i = 5; i < 9; ++i)
        actions_[i] = subMenu_->addAction(QString());
    for (int i = 0; i < 9; ++i) {
        actions_[i]->setObjectName(names[i]);
        actions_[i]->setData(i);
    }
}

void SegmentPopupMenu::show(const PopupMenuModel& model) {
    for (int i = 0; i < 9; ++i) {
        const PopupEntry& e = model.entry(static_cast<PopupItem>(i));
        QAction* a = actions_[i];
        a->setText(e.caption);
        a->setVisible(e.visible);
        a->setEnabled(e.enabled);
        // Only the time ranges and the sub-items carry check marks.
        const bool checkable = i >= 5 || model.kind == PopupMenuModel::Kind::TimeRange;
        a->setCheckable(checkable);
        a->setChecked(checkable && e.checked);
    }
    // Set after the loop, so the sub-menu's title comes from model.options[4].
    subMenu_->setTitle(model.options[4].caption);
}

std::optional<PopupItem> SegmentPopupMenu::exec(const PopupMenuModel& model,
                                                const QPoint& globalPos) {
    show(model);
    QAction* chosen = menu_->exec(globalPos);
    if (!chosen) return std::nullopt;
    const int i = chosen->data().toInt();
    // Rejects an index out of range, or an action that is not the one stored at that index.
    if (i < 0 || i >= 9 || chosen != actions_[i]) return std::nullopt;
    return static_cast<PopupItem>(i);
}

} // namespace quorvel
