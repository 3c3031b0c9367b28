#pragma once
// The main window's menus: every item with its object name, caption, shortcut and the level at
// which it is shown. The part of the program that acts on an item makes its action from here;
// the main window places the actions in this order.

#include <QString>
#include <vector>

class QAction;
class QObject;

namespace quorvel {

enum class MenuLevel { Normal, Enhanced, Developer };

struct MenuItem {
    QString menu; // the top-level menu's title; "" continues the previous item's menu
    // "-" for a separator; "-" + an item's name for one shown only while that item is.
    QString objectName;
    QString caption;
    QString shortcut;
    MenuLevel level = MenuLevel::Normal;
    bool checkable = false;
};

const std::vector<MenuItem>& mainMenuItems();

// The action of the menu item with this object name, owned by `owner`, with the item's caption,
// shortcut and check box; its level is kept in the action's "level" property.
QAction* makeMenuAction(QObject* owner, const QString& objectName);
MenuLevel menuLevelOf(const QAction* action);

} // namespace quorvel
