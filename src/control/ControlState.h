#pragma once
// What the device controls keep between calls and what the window shows of them. One instance,
// owned by the application and passed by reference.

#include "control/RunPlan.h"

#include <QString>
#include <array>

namespace quorvel {

constexpr int UnitModeCount = 6; // 0 Sessions .. 5 AS

// The mode selection panel "Quorvel mode select".
struct ModePanelView {
    bool visible = false;
    QString caption = "Quorvel mode select";
    QString prompt = "Please select the mode you wish to set the Quorvel unit in.";
    std::array<QString, UnitModeCount> optionCaptions{"Sessions",  "PC",  "dL1-USB",
                                                      "dL2 - DAS", "DAS", "AS"};
    int selected = 1; // the option chosen, -1 for none
};

struct ControlState {
    RunMode runMode = RunMode::Range;
    int segmentsSent = 0; // run segment messages the unit accepted in the last run

    int rememberedMode = 1; // the mode last set; the panel opens on it
    ModePanelView modePanel;
};

} // namespace quorvel
