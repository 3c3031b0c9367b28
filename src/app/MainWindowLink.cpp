// The link's place in the main window: the port menu items, the link indicator and port label,
// the "Available Ports" panel, the About labels, and the ports the link may use.

#include "app/MainWindow.h"
#include "link/Link.h"
#include "link/ui/LinkIndicator.h"
#include "link/ui/PortPanel.h"
#include "link/ui/TransferPanel.h"
#include "platform/QtSerialPort.h"
#include "session/ui/HeaderPanelWidget.h"
#include "sim/SimulatedPort.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvel {

void MainWindow::wireLink() {
    QStringList problems;
    // Each problem found while loading the port map is shown as its own warning message.
    ctx_.portMap = PortMap::load(ctx_.folder, &problems);
    for (const QString& p : problems)
        host_.message(p, Buttons::Ok, Icon::Warning);

    devicePort_ = std::make_unique<QtSerialPort>();
    simulatedUnit_ = std::make_unique<SimulatedUnit>();
    // The simulated port drives simulatedUnit_ on a steady clock. The link gets plain pointers to
    // both ports, and ownership stays with this window.
    simulatedPort_ = std::make_unique<SimulatedPort>(*simulatedUnit_, SimulatedPort::steadyClock());
    discovery_ = std::make_unique<BridgeDiscovery>();
    link_ = std::make_unique<Link>(ctx_.link,
                                   LinkContext{host_, ctx_.folder, ctx_.settings, ctx_.session,
                                               ctx_.scales, ctx_.wait, ctx_.portMap});
    link_->setPorts(devicePort_.get(), simulatedPort_.get());
    link_->setBridgeDiscovery(discovery_.get());
    link_->setStartupLog(&startupLog_);
    ctx_.link.editorVersion = {0, 1, 0};
    // The consistency checks write their log lines into the link's log.
    ctx_.consistency.logLine = link_->logLineSink();
    link_->hooks.hideEditorPanels = [this] { hideEditingPanels(); };
    // When a session header arrives, the header panel is marked visible and redrawn.
    link_->hooks.sessionHeaderReceived = [this] {
        ctx_.session.headerPanelVisible = true;
        headerPanelWidget_->refresh();
    };

    linkIndicator_ = new LinkIndicator(centralWidget());
    portStatusLabel_ = new PortStatusLabel(centralWidget());
    infoRow_->addWidget(linkIndicator_);
    infoRow_->addWidget(portStatusLabel_);

    // The Cancel button of the transfer panel cancels the command that shows it (the upload
    // checks the cancel flag; the code update adds its own handler).
    transferPanel_ = new TransferPanel(centralWidget());
    addSidePanel(transferPanel_);
    connect(transferPanel_, &TransferPanel::cancelled, this,
            [this] { ctx_.wait.cancelRequested = true; });

    portPanel_ = new PortPanel(centralWidget());
    addSidePanel(portPanel_);
    // The chosen port number goes to the link, and the views are then redrawn to show the outcome.
    connect(portPanel_, &PortPanel::portChosen, this, [this](int n) {
        link_->choosePortNumber(n);
        refreshLinkViews();
    });
    connect(portPanel_, &PortPanel::cancelled, this, [this] {
        link_->cancelPortPanel();
        refreshLinkViews();
    });
    connect(portPanel_, &PortPanel::pointRequested, this, &MainWindow::pointPort);
    connect(portPanel_, &PortPanel::simulatedUnitRequested, this,
            [this](int n) { pointPort(n, PortMap::SimulatedUnitPath); });

    aboutPanel_ = new QGroupBox("About Quorvel", centralWidget());
    aboutPanel_->setObjectName("fraAbout");
    auto* about = new QVBoxLayout(aboutPanel_);
    // One label is made for each slot of aboutLabels_, named lblAbout_0, lblAbout_1 and so on.
    // refreshLinkViews fills them.
    for (int i = 0; i < int(aboutLabels_.size()); ++i) {
        aboutLabels_[i] = new QLabel(aboutPanel_);
        aboutLabels_[i]->setObjectName(QString("lblAbout_%1").arg(i));
        about->addWidget(aboutLabels_[i]);
    }
    aboutPanel_->hide();
    addSidePanel(aboutPanel_);
    // This runs through the text editor's hook. It clears the About flag, cancels the port panel
    // and redraws, so neither panel stays open beside the editor.
    hideOtherPanels = [this] {
        ctx_.link.view.aboutPanelVisible = false;
        link_->cancelPortPanel();
        refreshLinkViews();
    };

    // Wraps bindAction so that every link menu item redraws the link views after its handler,
    // whatever the handler changed.
    auto bind = [this](const QString& name, std::function<void(bool)> fn) {
        bindAction(name, [this, fn](bool checked) {
            fn(checked);
            refreshLinkViews();
        });
    };
    bind("mnuAccessCommPort", [this](bool) { link_->togglePort(); });
    bind("mnuSetCommPort", [this](bool) { link_->showPortPanel(); });
    bind("mnuTryAutoPortOpen", [this](bool checked) { ctx_.settings.autoPortDetect = checked; });
    bind("mnuOpenLog", [this](bool) { link_->toggleLinkLog(); });
    bind("mnuEnblReply", [this](bool checked) { link_->setReplyChecking(checked); });
    // Sets the flag to the opposite of what is shown now. The refresh that bind adds then shows or
    // hides the panel.
    bind("mnuAbout",
         [this](bool) { ctx_.link.view.aboutPanelVisible = !aboutPanel_->isVisible(); });
    // The reply-checking item starts with the link's current setting.
    action("mnuEnblReply")->setChecked(ctx_.link.replyChecking);

    startupPortTest = [this] { link_->testComPorts(); };
    // Stop is requested and queued commands are dropped before the port is closed.
    shutdownLink = [this] {
        ctx_.wait.stopRequested = true;
        ctx_.link.queue.clear();
        link_->closePort(true);
    };
    refreshLinkViews();
}

// Port numbers start at 1: number 1 uses buttons[0]. If saving fails, a warning is shown, but the
// map in memory and the panel still take the new path.
void MainWindow::pointPort(int number, const QString& path) {
    ctx_.portMap.point(number, path);
    QString error;
    if (!ctx_.portMap.save(ctx_.folder, &error))
        host_.message("The port choice could not be saved.\n" + error, Buttons::Ok, Icon::Warning);
    // The button's path is read back from the map, not taken from the path argument.
    ctx_.link.view.portPanel.buttons[number - 1].devicePath = ctx_.portMap.path(number);
    refreshLinkViews();
}

// Every link view is drawn from ctx_.link alone, so this can run after any change.
void MainWindow::refreshLinkViews() {
    const LinkView& v = ctx_.link.view;
    linkIndicator_->refresh(ctx_.link);
    portStatusLabel_->refresh(ctx_.link);
    portPanel_->refresh(v.portPanel);
    aboutPanel_->setVisible(v.aboutPanelVisible);
    for (int i = 0; i < int(aboutLabels_.size()); ++i) {
        aboutLabels_[i]->setText(v.aboutTexts[i]);
        // Labels whose text is empty are hidden.
        aboutLabels_[i]->setVisible(!v.aboutTexts[i].isEmpty());
    }
    action("mnuAccessCommPort")->setText(v.openPortCaption);
    action("mnuSetCommPort")->setEnabled(v.setPortEnabled);
    // Only visibility is set here. The changed handler in wireDiagnostics makes the enabled state
    // follow it.
    action("mnuInstallUSB")->setVisible(v.installUsbVisible);
    action("mnuOpenLog")->setText(v.openLogCaption);
}

} // namespace quorvel
