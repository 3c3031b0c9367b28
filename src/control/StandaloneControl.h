#pragma once
// Device control over a link on its own (the command-line tool, tests): the open session's
// working files and compiler, the editor's boxes the controls read, and the controls themselves,
// all in one folder of their own.

#include "control/DeviceControl.h"
#include "link/StandaloneLink.h"

#include <vector>

namespace quorvel {

class StandaloneControl {
  public:
    StandaloneControl(StandaloneLink& link, Host& host, const AppFolder& folder);

    // The open session's segments; false when the working copy cannot be made.
    bool setSegments(const std::vector<SegmentRecord>& segments);
    // Loads a session file as the open session; false with the reason in `error`.
    bool loadSession(const QString& path, QString* error);

    WorkFiles files;
    CompilerState compilerState;
    SessionCompiler compiler;
    EditorState editor;
    ConsistencyState consistency;
    ControlState controlState;
    UnitJobSlot slot;
    DeviceControl control;

  private:
    StandaloneLink& link_;
};

} // namespace quorvel
