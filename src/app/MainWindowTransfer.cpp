// Putting sessions into the unit and taking them out: the upload, album, archive and restore
// menu items, the store panel and the progress panel.

#include "app/MainWindow.h"
#include "compiler/Compiler.h"
#include "link/ui/TransferPanel.h"
#include "transfer/StoreCommands.h"
#include "transfer/ui/StorePanel.h"

#include <QAction>

namespace quorvel {

void MainWindow::wireTransfer() {
    transferState_.options = loadTransferSettings(ctx_.folder);
    StoreHooks hooks;
    hooks.hideEditorPanels = [this] { hideEditingPanels(); };
    hooks.refresh = [this] { refreshTransferViews(); };
    // The session being edited is closed (offering to save it) while its file may be uploaded,
    // and opened again afterwards.
    auto reopenPath = std::make_shared<QString>();
    hooks.closeSession = [this, reopenPath] {
        if (commands_.isScratch()) return false;
        const QString path = ctx_.session.currentFile;
        if (!commands_.closeSession()) return false;
        if (sessionClosed) sessionClosed();
        *reopenPath = path;
        refreshSessionViews();
        return true;
    };
    hooks.reopenSession = [this, reopenPath] {
        ctx_.session.openWithoutDialog = true;
        ctx_.session.pendingOpenPath = *reopenPath;
        ctx_.session.pendingOpenTitle = fileTitle(*reopenPath);
        commands_.openSession();
        refreshSessionViews();
    };
    storeCommands_ = std::make_unique<StoreCommands>(
        transferState_, TransferContext{host_, *link_, ctx_.wait, ctx_.folder}, ctx_.settings,
        ctx_.compiler.uploadBuffer,
        [this] { return uploadSettings(ctx_.session.whiteEnabled, ctx_.scales); },
        std::move(hooks));

    storePanel_ = new StorePanel(centralWidget());
    addSidePanel(storePanel_);
    connect(storePanel_, &StorePanel::choiceMade, this,
            [this](StoreChoice choice) { storeCommands_->runStoreChoice(choice); });
    connect(storePanel_, &StorePanel::verifyChanged, this,
            [this](bool verify) { storeCommands_->setVerifyAfterStoring(verify); });

    auto bind = [this](const QString& name, void (StoreCommands::*command)()) {
        bindAction(name, [this, command](bool) {
            (storeCommands_.get()->*command)();
            refreshTransferViews();
        });
    };
    bind("mnuUpLodSeshn", &StoreCommands::uploadSession);
    bind("mnuCompileAlbm", &StoreCommands::uploadAlbum);
    bind("mnuSaveProcSeshns", &StoreCommands::archiveSessions);
    bind("mnuRestorSeshns", &StoreCommands::restoreSessions);
    bindAction("mnuMakeINC", [this](bool) {
        storeCommands_->runStoreChoice(StoreChoice::IncludeFile);
        refreshTransferViews();
    });
    refreshTransferViews();
}

void MainWindow::refreshTransferViews() {
    storePanel_->refresh(transferState_, ctx_.link.view.sessionInfo);
    // The panel is shared with the operating-code update: only an upload's own progress
    // shows or hides it here.
    const TransferProgress& p = transferState_.progress;
    if (p.visible || transferPanelForUpload_) {
        transferPanel_->setCaption(p.caption);
        transferPanel_->setProgress(p.percent);
        transferPanel_->setVisible(p.visible);
        transferPanelForUpload_ = p.visible;
    }
}

} // namespace quorvel
