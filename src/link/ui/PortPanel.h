#pragma once
// The "Available Ports" panel portPanel: sixteen option buttons "optPortNum_0".."optPortNum_15"
// for COM1..COM16, each with the device its number stands for, coloured by what examining the
// ports found (light yellow: in use, light red: no such port).

#include "link/LinkState.h"

#include <QGroupBox>
#include <array>

class QLineEdit;
class QRadioButton;
class QSpinBox;
class QPushButton;

namespace quorvel {

class PortPanel : public QGroupBox {
    Q_OBJECT
  public:
    explicit PortPanel(QWidget* parent = nullptr);

    // Shows the panel as the link describes it (visibility, caption, buttons, selection).
    void refresh(const PortPanelView& view);
    QRadioButton* button(int number) const { return buttons_[number - 1]; }

  signals:
    // COM number 1..16 the user picked (Link::choosePortNumber).
    void portChosen(int number);
    // The panel's close button (Link::cancelPortPanel).
    void cancelled();
    // The user points a COM number at a device path (empty: back to what discovery finds).
    void pointRequested(int number, const QString& path);
    // The user points a COM number at the simulated unit.
    void simulatedUnitRequested(int number);

  private:
    std::array<QRadioButton*, PortCount> buttons_{};
    QPushButton* close_ = nullptr;
    QSpinBox* pointNumber_ = nullptr;
    QLineEdit* pointPath_ = nullptr;
    bool refreshing_ = false;
};

} // namespace quorvel
