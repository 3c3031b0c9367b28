#pragma once
// Device control's part of the window: the run and stop buttons, the Quorvel menu's live
// controls, the mode selection panel, and the panel of the unit's channel report.

#include "control/DeviceControl.h"
#include "ui/WindowPart.h"

class QPushButton;

namespace quorvel {

class ModeSelectPanel;
class TextReportPanel;

class ControlPart : public WindowPart {
    Q_OBJECT
  public:
    ControlPart(ControlState& state, const ControlContext& context, QWidget* parent);

    DeviceControl& control() { return control_; }
    // "Run Segments" and "Stop", for the row under the editor.
    QList<QWidget*> buttons() const;

  public slots:
    // The mode panel closes (a wrong-mode answer, another panel taking the side area).
    void closeModePanel();
    void refresh();

  private:
    ControlState& s_;
    ControlContext c_;
    DeviceControl control_;
    ModeSelectPanel* modePanel_ = nullptr;
    TextReportPanel* channelReport_ = nullptr;
    QPushButton* runButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QAction* getHeader_ = nullptr;
};

} // namespace quorvel
