/*
 * Wires the firmware menu actions and the memory read-out panel to their work. Each action first
 * emits aboutToAct. The OS update and the memory dump also require a free job slot and an open
 * port before anything is sent. The panel is redrawn from the readout's state whenever the readout
 * changes or the panel acts.
 */
#include "firmware/ui/FirmwarePart.h"

#include "firmware/ConvertS19Command.h"
#include "firmware/UpdateOsCommand.h"
#include "firmware/ui/MemoryDumpWindow.h"
#include "firmware/ui/MemoryReadoutPanel.h"
#include "link/MessageRunJob.h"

#include <QAction>

namespace quorvel {

FirmwarePart::FirmwarePart(const FirmwarePartContext& context, QWidget* parent)
    : WindowPart(parent), c_(context), readout_(c_.link, c_.host, c_.slot, c_.format),
      window_(parent) {
    readoutPanel_ = new MemoryReadoutPanel(readout_, parent);
    addSidePanel(readoutPanel_);
    connect(&readout_, &MemoryReadout::changed, this, &FirmwarePart::refresh);
    connect(readoutPanel_, &MemoryReadoutPanel::acted, this, &FirmwarePart::refresh);

    connect(addMenuAction("mnuUpload"), &QAction::triggered, this, &FirmwarePart::updateOs);
    connect(addMenuAction("mnuUploadGB60"), &QAction::triggered, this,
            &FirmwarePart::startCodeDump);
    connect(addMenuAction("mnuDownload"), &QAction::triggered, this, [this] {
        emit aboutToAct();
        showReadout();
    });
    connect(addMenuAction("mnuConvS19"), &QAction::triggered, this, [this] {
        emit aboutToAct();
        convertS19Interactively(c_.host, c_.settings, c_.folder);
    });
    refresh();
}

void FirmwarePart::updateOs() {
    emit aboutToAct();
    // Checked before any file dialog opens, so a busy slot or a closed port ends the command
    // without asking for a file.
    if (!c_.slot.free() || !checkPortOpen(c_.link, c_.host)) return;
    OsUpdateJob* job = chooseOsUpdate(c_.host, c_.settings, c_.link, this);
    // jobStarted is emitted only when the slot accepted the job.
    if (job && c_.slot.run(job)) emit jobStarted(job);
}

void FirmwarePart::startCodeDump() {
    emit aboutToAct();
    if (!c_.slot.free() || !checkPortOpen(c_.link, c_.host)) return;
    // "DL2 MODE": the unit hands out its memory.
    c_.link.sendModeChange(UnitMode::Dl2);
    auto* window = new MemoryDumpWindow(
        [this]() -> MemoryDumpJob* {
            auto* dump = new MemoryDumpJob(c_.link, c_.host, c_.folder.file(DumpFileName), this);
            return c_.slot.run(dump) ? dump : nullptr;
        },
        c_.host, window_);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

void FirmwarePart::showReadout(const QString& text) {
    readout_.showText(text);
}

void FirmwarePart::setLevels(bool gb60, bool enhanced) {
    readoutPanel_->setGb60Available(gb60);
    readoutPanel_->setEnhanced(enhanced);
    refresh();
}

void FirmwarePart::wrongMode(uint8_t lastCommand) {
    // Only a last command from 0x3A to 0x3D hides the read-out; any other leaves it as it is.
    if (lastCommand >= 0x3A && lastCommand <= 0x3D) readout_.hide();
}

void FirmwarePart::refresh() {
    readoutPanel_->refresh(readout_.state().text);
}

} // namespace quorvel
