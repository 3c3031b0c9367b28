#pragma once
// Device control from the command line: a connection to the unit with the editor's device
// controls on it, and an open session in the scratch folder for live runs.

#include "cli/UnitConnection.h"
#include "control/StandaloneControl.h"

namespace quorvel::cli {

class ControlConnection : public UnitConnection {
  public:
    explicit ControlConnection(const QString& device)
        : UnitConnection(device), standalone(unit, host, folder) {}

    StandaloneControl standalone;
    ControlState& controlState = standalone.controlState;
    EditorState& editor = standalone.editor;
    DeviceControl& control = standalone.control;
};

} // namespace quorvel::cli
