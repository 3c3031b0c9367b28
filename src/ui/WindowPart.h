#pragma once
// What a part of the program hands the main window: its menu items and the panels for the side
// area (its other widgets it names itself). The main window only places them; the part that
// made an action acts on it. Parts talk to each other by signals, connected in one place by
// the main window.

#include <QList>
#include <QObject>

class QAction;
class QWidget;

namespace quorvel {

class WindowPart : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    const QList<QAction*>& actions() const { return actions_; }
    const QList<QWidget*>& sidePanels() const { return sidePanels_; }
    // A panel that stays when Escape closes the others (a job's progress: F2 cancels the job).
    bool keepsOnEscape(const QWidget* panel) const { return kept_.contains(panel); }
    // Whether the part wants the action shown now, beside what the menu levels allow.
    virtual bool wantsShown(const QAction*) const { return true; }

  signals:
    // The part is about to act on the session or the unit: an edit still open in the editor is
    // committed first, and the editor's panels close.
    void aboutToAct();
    // What wantsShown() says changed.
    void shownActionsChanged();

  protected:
    // Makes the menu item's action (from the menu table) and hands it to the window.
    QAction* addMenuAction(const QString& objectName);
    // A widget's own action (the editor grid's Undo) becomes the menu item of that name.
    QAction* adoptMenuAction(QAction* action, const QString& objectName);
    void addSidePanel(QWidget* panel, bool closesOnEscape = true) {
        sidePanels_ << panel;
        if (!closesOnEscape) kept_ << panel;
    }

  private:
    QList<QAction*> actions_;
    QList<QWidget*> sidePanels_;
    QList<const QWidget*> kept_;
};

} // namespace quorvel
