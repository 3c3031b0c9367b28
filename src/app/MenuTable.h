#pragma once
// The main window's menus: every item with its object name, caption, shortcut and the level at
// which it is shown. Items whose commands are not built yet are created disabled.

#include <QString>
#include <vector>

namespace quorvel {

enum class MenuLevel { Normal, Enhanced, Developer };

struct MenuItem {
    QString menu;       // the top-level menu's title; "" continues the previous item's menu
    QString objectName; // "-" for a separator
    QString caption;
    QString shortcut;
    MenuLevel level = MenuLevel::Normal;
    bool checkable = false;
};

const std::vector<MenuItem>& mainMenuItems();

} // namespace quorvel
