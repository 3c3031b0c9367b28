#pragma once
// The transfer's part of the window: the upload, album, "Program X-FLASH", archive and restore
// items of the Quorvel menu, "Make *.INC Session File", and the store panel.

#include "transfer/StoreCommands.h"
#include "ui/WindowPart.h"

namespace quorvel {

class StorePanel;

class TransferPart : public WindowPart {
    Q_OBJECT
  public:
    TransferPart(TransferState& state, const TransferContext& context, Settings& settings,
                 SessionCommands& sessions, CompileBuffer& uploadBuffer,
                 std::function<CompileSettings()> compileSettings, UnitJobSlot& slot,
                 QWidget* parent);

    StoreCommands& commands() { return commands_; }

  public slots:
    // The store panel closes as its Cancel would close it.
    void closeStorePanel();

  signals:
    // A job of these commands started on the unit; its progress may be shown.
    void jobStarted(Job* job);

  private:
    void refresh();

    TransferState& s_;
    StoreCommands commands_;
    StorePanel* storePanel_ = nullptr;
};

} // namespace quorvel
