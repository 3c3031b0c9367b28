/*
 * Both functions take an item's caption, shortcut and level from the menu table and add the action
 * to this part's list.
 */
#include "ui/WindowPart.h"

#include "ui/MenuTable.h"

#include <QAction>

namespace quorvel {

QAction* WindowPart::addMenuAction(const QString& objectName) {
    QAction* a = makeMenuAction(this, objectName);
    actions_ << a;
    return a;
}

QAction* WindowPart::adoptMenuAction(QAction* action, const QString& objectName) {
    const QAction* item = makeMenuAction(this, objectName);
    action->setObjectName(objectName);
    action->setText(item->text());
    // A widget's own shortcut wins; the table's shortcut fills only an empty one.
    if (action->shortcut().isEmpty()) action->setShortcut(item->shortcut());
    action->setProperty("level", item->property("level"));
    delete item;
    actions_ << action;
    return action;
}

} // namespace quorvel
