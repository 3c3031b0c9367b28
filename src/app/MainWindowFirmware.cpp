// The firmware tools' place in the main window: "Update Quorvel OS" with its transfer panel,
// "Upload memory from GB60" with its window, and the memory read-out panel.

#include "app/MainWindow.h"
#include "firmware/MemoryDump.h"
#include "firmware/MemoryReadout.h"
#include "firmware/OsUpdate.h"
#include "firmware/UpdateOsCommand.h"
#include "firmware/ui/MemoryDumpWindow.h"
#include "firmware/ui/MemoryReadoutPanel.h"
#include "link/Link.h"
#include "link/ui/TransferPanel.h"

namespace quorvel {

namespace {

constexpr int DumpMode = 3; // "DL2 MODE": the unit hands out its memory

} // namespace

void MainWindow::wireFirmware() {
    osUpdate_ = std::make_unique<OsUpdateSender>(*link_, host_, ctx_.wait);
    memoryDump_ = std::make_unique<MemoryDump>(*link_, host_, ctx_.folder.file(DumpFileName));
    memoryReadout_ = std::make_unique<MemoryReadout>(*link_, host_, ctx_.session.format);

    // transferPanel_ is made in wireLink and must exist here. This adds the OS update's cancel
    // beside the cancel-flag handler connected there.
    connect(transferPanel_, &TransferPanel::cancelled, this, [this] { osUpdate_->cancel(); });

    readoutPanel_ = new MemoryReadoutPanel(*memoryReadout_, centralWidget());
    addSidePanel(readoutPanel_);
    connect(readoutPanel_, &MemoryReadoutPanel::acted, this, [this] {
        refreshLinkViews();
        refreshFirmwareViews();
    });
    // This is the function that mnuDownload calls. GB60 availability is read from
    // session.fineFrequency again each time the readout is shown.
    showMemoryReadout = [this] {
        readoutPanel_->setGb60Available(ctx_.session.fineFrequency);
        memoryReadout_->show();
        refreshFirmwareViews();
    };

    // A wrong-mode answer closes the transfer panels; other subsystems may hide theirs as well.
    auto hideOthers = link_->hooks.hideTransferPanels;
    // The earlier hook is captured by value and called first, so the handlers installed before
    // this one keep running.
    link_->hooks.hideTransferPanels = [this, hideOthers] {
        if (hideOthers) hideOthers();
        transferPanel_->hide();
        const uint8_t last = ctx_.link.lastCommand;
        // When the last command lies in the range 0x3A to 0x3D inclusive, the memory readout is
        // closed as well.
        if (last >= 0x3A && last <= 0x3D) memoryReadout_->hide();
        refreshFirmwareViews();
    };

    bindAction("mnuUpload", [this](bool) {
        if (commitPendingEdit) commitPendingEdit();
        hideEditingPanels();
        TransferPanelHooks panel;
        // The caption is cleared each time the panel is shown or hidden.
        panel.setVisible = [this](bool visible) {
            transferPanel_->setCaption({});
            transferPanel_->setVisible(visible);
        };
        panel.setProgress = [this](int percent) { transferPanel_->setProgress(percent); };
        updateOsInteractively(host_, ctx_.settings, *link_, *osUpdate_, panel);
        refreshLinkViews();
    });
    bindAction("mnuUploadGB60", [this](bool) {
        if (commitPendingEdit) commitPendingEdit();
        // With no open port the command stops here. Otherwise the mode change is sent before the
        // dump window opens modally.
        if (!link_->checkPortOpen()) return;
        link_->sendModeChange(DumpMode);
        hideEditingPanels();
        MemoryDumpWindow window(*memoryDump_, host_, this);
        window.exec();
        refreshLinkViews();
    });

    // The readout panel is redrawn from ctx_ on every link timer tick.
    connect(&linkTimer_, &QTimer::timeout, this, &MainWindow::refreshFirmwareViews);
    refreshFirmwareViews();
}

void MainWindow::refreshFirmwareViews() {
    readoutPanel_->setGb60Available(ctx_.session.fineFrequency);
    readoutPanel_->setEnhanced(ctx_.enhancedOn);
    readoutPanel_->refresh(ctx_.link.view.readoutText);
}

} // namespace quorvel
