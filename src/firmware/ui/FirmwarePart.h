#pragma once
// The firmware tools' part of the window: "Update Quorvel OS", "Upload memory from GB60" with
// its window, the memory read-out panel ("Read data from Quorvel unit", and the unit's error
// report), and "Convert S19 file".

#include "firmware/MemoryReadout.h"
#include "link/Link.h"
#include "session/Settings.h"
#include "ui/WindowPart.h"

namespace quorvel {

class MemoryReadoutPanel;

struct FirmwarePartContext {
    Host& host;
    Link& link;
    UnitJobSlot& slot;
    Settings& settings;
    const AppFolder& folder;
    const NumberFormat& format;
};

class FirmwarePart : public WindowPart {
    Q_OBJECT
  public:
    FirmwarePart(const FirmwarePartContext& context, QWidget* parent);

    MemoryReadout& readout() { return readout_; }

  public slots:
    // The read-out panel shows (empty, or with the unit's error report).
    void showReadout(const QString& text = {});
    // "GB60" belongs to the developer level, the extra read-out buttons to the enhanced one.
    void setLevels(bool gb60, bool enhanced);
    void startCodeDump();
    // The unit is in the wrong mode for the last command.
    void wrongMode(uint8_t lastCommand);

  signals:
    // A job of these tools started on the unit; its progress may be shown.
    void jobStarted(Job* job);

  private:
    void updateOs();
    void refresh();

    FirmwarePartContext c_;
    MemoryReadout readout_;
    MemoryReadoutPanel* readoutPanel_ = nullptr;
    QWidget* window_ = nullptr;
};

} // namespace quorvel
