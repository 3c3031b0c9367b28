#pragma once
// The mode selection panel "fraSlctMod" ("Quorvel mode select"): one option button per mode
// ("optSlctMod_0".."optSlctMod_5") and the buttons Okay ("cmdSlctMod_0") and Cancel
// ("cmdSlctMod_1").

#include "control/ControlState.h"

#include <QGroupBox>
#include <array>

class QLabel;
class QRadioButton;

namespace quorvel {

class ModeSelectPanel : public QGroupBox {
    Q_OBJECT
  public:
    explicit ModeSelectPanel(QWidget* parent = nullptr);

    void refresh(const ModePanelView& view);
    QRadioButton* option(int mode) const { return options_[mode]; }

  signals:
    void optionChosen(int mode);
    void okayClicked();
    void cancelClicked();

  private:
    QLabel* prompt_ = nullptr;
    std::array<QRadioButton*, UnitModeCount> options_{};
    bool refreshing_ = false;
};

} // namespace quorvel
