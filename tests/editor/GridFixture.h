#pragma once
// The text editor grid around a real working copy, shown on the offscreen platform and driven
// by object name the way a user drives it: focus, typing, leaving, clicks and menus.

#include "EditorFixture.h"
#include "editor/ui/TextEditorGrid.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace quorvel::test {

class GridFixture : public EditorFixture {
  public:
    explicit GridFixture(int segments = 1, NumberFormat fmt = {});

    template <class T = QWidget> T* find(const QString& name) {
        T* w = grid.findChild<T*>(name);
        if (!w) ADD_FAILURE() << "no widget " << name.toStdString();
        return w;
    }
    QLineEdit* box(const QString& name) { return find<QLineEdit>(name); }
    QAction* action(const QString& name);

    // Gives the box the focus, replaces its text by typing, and leaves it.
    void type(const QString& name, const QString& text);
    void typeWithoutLeaving(const QString& name, const QString& text);
    void leave();
    // Sends the mouse-move that refreshes a box's tool tip and returns the tip.
    QString toolTipOf(const QString& name);
    // Picks an item of the next pop-up menu by object name once it is open, recording the
    // captions of its visible items and the checked ones.
    void chooseInNextPopup(const QString& actionName);
    QStringList popupCaptions;
    QStringList popupChecked;

    TextEditorGrid grid;
};

} // namespace quorvel::test
