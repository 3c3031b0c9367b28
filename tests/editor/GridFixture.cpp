/*
 * Drives a real TextEditorGrid the way a user would. The constructor sizes, shows and activates
 * the grid's window. Helpers then look up widgets and actions by object name, type into boxes
 * through focus and key clicks, and take focus away to leave a box. chooseInNextPopup has to be
 * called before the click that opens a menu, because its work waits on a zero-delay timer that
 * runs only once the event loop turns.
 */
#include "GridFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace quorvel::test {

GridFixture::GridFixture(int segments, NumberFormat fmt)
    : EditorFixture(segments, fmt), grid(editor) {
    grid.resize(1100, 420);
    grid.show();
    grid.activateWindow();
    // Focus changes and key clicks only reach the boxes in an active window. If the window never
    // becomes active, a failure is recorded but the fixture is still built.
    if (!QTest::qWaitForWindowActive(&grid)) ADD_FAILURE() << "the grid's window is not active";
}

QAction* GridFixture::action(const QString& name) {
    for (QAction* a : grid.actions())
        if (a->objectName() == name) return a;
    ADD_FAILURE() << "no action " << name.toStdString();
    return nullptr;
}

void GridFixture::typeWithoutLeaving(const QString& name, const QString& text) {
    QLineEdit* e = box(name);
    e->setFocus(Qt::TabFocusReason);
    // Selecting everything first makes the typed keys replace the old text. For empty text, Delete
    // removes the selection so the box ends up empty.
    e->selectAll();
    if (text.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(e, text);
}

void GridFixture::type(const QString& name, const QString& text) {
    typeWithoutLeaving(name, text);
    leave();
}

void GridFixture::leave() {
    // Taking focus from whichever widget holds it counts as leaving the box. Nothing happens when
    // no widget has focus.
    if (QWidget* w = QApplication::focusWidget()) w->clearFocus();
}

QString GridFixture::toolTipOf(const QString& name) {
    QWidget* w = find(name);
    QMouseEvent move(QEvent::MouseMove, QPointF(4, 4), w->mapToGlobal(QPointF(4, 4)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    return w->toolTip();
}

void GridFixture::chooseInNextPopup(const QString& actionName) {
    popupCaptions.clear();
    popupChecked.clear();
    // The zero-delay timer lets the caller's click open the menu before this runs. The lambda
    // captures this, so the fixture must outlive the menu.
    QTimer::singleShot(0, [this, actionName] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no pop-up menu open";
            return;
        }
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->isVisible()) popupCaptions << a->text();
            if (a->isChecked()) popupChecked << a->text();
            if (a->objectName() == actionName) chosen = a;
        }
        if (!chosen) {
            ADD_FAILURE() << "no item " << actionName.toStdString();
            menu->close();
            return;
        }
        // The choice goes through the menu itself, by making the item active and pressing Return,
        // so the menu closes with that action chosen.
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

} // namespace quorvel::test
