#pragma once
// Device control from the command line: a connection to the unit with the editor's device
// controls on it, and an open session in a scratch folder of its own for live runs.

#include "cli/UnitConnection.h"
#include "control/StandaloneControl.h"

namespace quorvel::cli {

class ControlConnection : public UnitConnection {
  public:
    explicit ControlConnection(const QString& device)
        : UnitConnection(device), workFolder_(workDir_.path()),
          standalone(unit(), host(), workFolder_) {}

  private:
    QTemporaryDir workDir_;
    AppFolder workFolder_;

  public:
    StandaloneControl standalone;
};

} // namespace quorvel::cli
