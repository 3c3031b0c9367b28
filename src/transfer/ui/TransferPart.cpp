/*
 * Joins the transfer commands to the window. It owns a StoreCommands built on the shared
 * TransferState, makes the store panel as a side panel, and turns menu items into calls on the
 * commands. Each change reported by the commands repaints the panel from the shared state, while
 * panel choices and verify toggles go back to the commands. Every menu action emits aboutToAct
 * before its command runs.
 */
#include "transfer/ui/TransferPart.h"

#include "transfer/ui/StorePanel.h"

#include <QAction>

namespace quorvel {

TransferPart::TransferPart(TransferState& state, const TransferContext& context, Settings& settings,
                           SessionCommands& sessions, CompileBuffer& uploadBuffer,
                           std::function<CompileSettings()> compileSettings, UnitJobSlot& slot,
                           QWidget* parent)
    : WindowPart(parent), s_(state), commands_(state, context, settings, sessions, uploadBuffer,
                                               std::move(compileSettings), slot) {
    // Loaded before the first refresh, so the panel's check box starts from the saved options.
    s_.options = loadTransferSettings(context.folder);
    connect(&commands_, &StoreCommands::changed, this, &TransferPart::refresh);
    connect(&commands_, &StoreCommands::jobStarted, this, &TransferPart::jobStarted);

    // Parented to the window's widget, since this part is a QObject and not a widget. The panel is
    // handed over as a side panel that Escape closes.
    storePanel_ = new StorePanel(parent);
    addSidePanel(storePanel_);
    connect(storePanel_, &StorePanel::choiceMade, &commands_, &StoreCommands::runStoreChoice);
    connect(storePanel_, &StorePanel::verifyChanged, &commands_,
            &StoreCommands::setVerifyAfterStoring);

    // Connects a menu item to a no-argument member of StoreCommands, called through a member
    // pointer after aboutToAct.
    auto command = [this](const QString& name, void (StoreCommands::*run)()) {
        connect(addMenuAction(name), &QAction::triggered, this, [this, run] {
            emit aboutToAct();
            (commands_.*run)();
        });
    };
    command("mnuUpLodSeshn", &StoreCommands::uploadSession);
    command("mnuCompileAlbm", &StoreCommands::uploadAlbum);
    command("mnuProgXF", &StoreCommands::showStorePanel);
    command("mnuSaveProcSeshns", &StoreCommands::archiveSessions);
    command("mnuRestorSeshns", &StoreCommands::restoreSessions);
    // This item runs a store choice with an argument rather than a no-argument command, so its
    // connection is written out in full.
    connect(addMenuAction("mnuMakeINC"), &QAction::triggered, this, [this] {
        emit aboutToAct();
        commands_.runStoreChoice(StoreChoice::IncludeFile);
    });
    // Brings the panel in line with the state before any command has changed it.
    refresh();
}

void TransferPart::closeStorePanel() {
    // Cancel runs only while the panel is shown, so closing a hidden panel sends no choice.
    if (s_.storePanelVisible) commands_.runStoreChoice(StoreChoice::Cancel);
}

void TransferPart::refresh() {
    storePanel_->refresh(s_);
}

} // namespace quorvel
