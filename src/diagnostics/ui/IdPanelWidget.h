#pragma once
// The panel "DAS header generator" ("fraDAS"): the ID box and its two buttons.

#include "diagnostics/IdPanel.h"

#include <QGroupBox>

class QLineEdit;
class QPushButton;

namespace quorvel {

class IdPanelWidget : public QGroupBox {
    Q_OBJECT
  public:
    IdPanelWidget(IdPanel& panel, QWidget* parent = nullptr);

    void refresh();
    // The ID box takes the keyboard.
    void focusIdBox();

  signals:
    // The panel did what its button asked (the panel is hidden now).
    void acted();

  private:
    IdPanel& panel_;
    QLineEdit* idBox_ = nullptr;
    QPushButton* confirmButton_ = nullptr;
};

} // namespace quorvel
