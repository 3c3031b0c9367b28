// The diagnostics' place in the main window: the keyword box and the maintenance levels it
// unlocks, the white channel's item, the session ID panel and "Make ID raw file", "Run Code Snip",
// "View USB info" and "Manually install USB drivers".

#include "app/MainWindow.h"
#include "diagnostics/DeveloperOptions.h"
#include "diagnostics/DriveList.h"
#include "diagnostics/IdPanel.h"
#include "diagnostics/UsbSetupAdvice.h"
#include "diagnostics/ui/IdPanelWidget.h"
#include "diagnostics/ui/KeywordBox.h"
#include "diagnostics/ui/UsbDriverWindow.h"
#include "editor/GraphicsEditor.h"
#include "editor/ui/TextEditorGrid.h"
#include "link/Link.h"
#include "session/ui/HeaderPanelWidget.h"

#include <QAction>
#include <QHBoxLayout>

namespace quorvel {

void MainWindow::wireDiagnostics() {
    QStringList problems;
    // The keyword texts are loaded from the folder while the options are made; any problems found
    // while loading are collected first and then each is shown on the status line.
    developer_ = std::make_unique<DeveloperOptions>(
        DeveloperContext{host_, ctx_.enhancedOn, ctx_.enhanceLocked, ctx_.session, ctx_.settings},
        KeywordTexts::load(ctx_.folder, &problems));
    for (const QString& p : problems)
        host_.status(p, 5);
    DeveloperHooks& hooks = developer_->hooks;
    // A level change refreshes three things in turn: the menu levels, the firmware views and the
    // diagnostics views.
    hooks.levelChanged = [this] {
        applyMenuLevels();
        refreshFirmwareViews();
        refreshDiagnosticsViews();
    };
    hooks.whiteFrameChanged = [this] { refreshWhiteChannel(); };
    // These two hooks trigger the menu actions, so they run the same handlers bound to mnuDownload
    // and mnuUploadGB60, including the pending-edit commit and the panel hiding.
    hooks.openReadout = [this] { action("mnuDownload")->trigger(); };
    hooks.startCodeDump = [this] { action("mnuUploadGB60")->trigger(); };

    keywordBox_ = new KeywordBox(centralWidget());
    infoRow_->addWidget(keywordBox_);
    // Each released key goes to developer_. The box's locked state is set back from
    // ctx_.enhanceLocked in refreshDiagnosticsViews.
    connect(keywordBox_, &KeywordBox::keyReleased, this,
            [this](QChar key) { developer_->keyReleased(key); });
    // Only the checked state is passed on. The check mark is later set from
    // ctx_.session.whiteEnabled, so it shows the session's value and not just the click.
    bindAction("mnuEnblWht", [this](bool checked) { developer_->setWhiteChannel(checked); });

    idPanel_ = std::make_unique<IdPanel>(*link_, host_, ctx_.session, ctx_.folder);
    idPanelWidget_ = new IdPanelWidget(*idPanel_, centralWidget());
    addSidePanel(idPanelWidget_);
    // An action on the ID panel can change the link state, so the link views are redrawn after it.
    connect(idPanelWidget_, &IdPanelWidget::acted, this, &MainWindow::refreshLinkViews);
    // The editing panels are hidden before the ID panel opens. The widget is refreshed before the
    // ID box takes focus.
    bindAction("mnuDASheader", [this](bool) {
        hideEditingPanels();
        idPanel_->open();
        idPanelWidget_->refresh();
        idPanelWidget_->focusIdBox();
    });
    connect(headerPanelWidget_, &HeaderPanelWidget::makeRawFileClicked, this, [this] {
        idPanel_->makeRawFile();
        idPanelWidget_->refresh();
    });

    bindAction("mnuDownload", [this](bool) {
        // commitPendingEdit and showMemoryReadout are set by the editor and firmware wiring. They
        // are tested because they stay empty until that wiring has run.
        if (commitPendingEdit) commitPendingEdit();
        hideEditingPanels();
        if (showMemoryReadout) showMemoryReadout();
    });
    bindAction("mnuRumSnip",
               [this](bool) { host_.message(driveListText(mountedVolumes()), Buttons::Ok); });
    bindAction("mnuViewUSB", [this](bool) {
        const QString& info = ctx_.link.view.usbInfoText;
        host_.message(info.isEmpty() ? "There are no Quorvels on the USB interface." : info,
                      Buttons::Ok);
    });
    bindAction("mnuInstallUSB", [this](bool) {
        // The advice is built from USB facts gathered at the moment of the click, and the window
        // runs modally.
        UsbDriverWindow window(usbSetupAdvice(gatherUsbSetupFacts()), this);
        window.exec();
    });
    // The item is offered when the port could not be opened; it is of use whenever it shows.
    QAction* install = action("mnuInstallUSB");
    // Whenever the item changes and its enabled state differs from its visibility, enabled is set
    // to match. The setEnabled call fires changed again, but the states then agree, so it stops.
    connect(install, &QAction::changed, this, [install] {
        if (install->isEnabled() != install->isVisible()) install->setEnabled(install->isVisible());
    });

    // On every link timer tick the lock and the white check mark are set again from ctx_.
    connect(&linkTimer_, &QTimer::timeout, this, &MainWindow::refreshDiagnosticsViews);
    refreshDiagnosticsViews();
}

void MainWindow::refreshDiagnosticsViews() {
    keywordBox_->setLocked(ctx_.enhanceLocked);
    action("mnuEnblWht")->setChecked(ctx_.session.whiteEnabled);
}

void MainWindow::refreshWhiteChannel() {
    refreshDiagnosticsViews();
    // The grid is redrawn. When the graphics editor is in use, its display mode is set again from
    // the settings so that it redraws too.
    grid_->refresh();
    if (ctx_.settings.useGraphicsEditor) graphicsEditor_->setDisplayMode(ctx_.settings.displayMode);
}

} // namespace quorvel
