// Device control's place in the main window: the run and stop buttons, the Quorvel menu's live
// controls, the mode selection panel, and the panels that show the unit's status, error data and
// session header.

#include "app/MainWindow.h"
#include "control/DeviceControl.h"
#include "control/ui/ModeSelectPanel.h"
#include "control/ui/UnitReportPanels.h"
#include "editor/ui/TextEditorGrid.h"
#include "link/Link.h"
#include "session/ui/HeaderPanelWidget.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>

namespace quorvel {

namespace {

// "Run Segments" plays the range with the left mouse button and the whole session with the right.
class RunButtonFilter : public QObject {
  public:
    RunButtonFilter(QObject* parent, std::function<void(RunMode)> run)
        : QObject(parent), run_(std::move(run)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                run_(RunMode::WholeSession);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void(RunMode)> run_;
};

} // namespace

void MainWindow::wireControl() {
    control_ = std::make_unique<DeviceControl>(
        controlState_, ControlContext{*link_, host_, ctx_.wait, ctx_.session, ctx_.files, compiler_,
                                      ctx_.editor, ctx_.consistency, ctx_.scales});
    ControlHooks& hooks = control_->hooks;
    hooks.commitPendingEdit = [this] {
        if (commitPendingEdit) commitPendingEdit();
    };
    hooks.hideEditorPanels = [this] { hideEditingPanels(); };
    hooks.refreshLoopsAndTime = [this] {
        compiler_.loopManager().refreshLoopTable();
        refreshSessionTime();
    };
    hooks.hideUploadPanels = [this] {
        if (hideStorePanel) hideStorePanel();
    };
    hooks.boxCorrected = [this] { grid_->refresh(); };
    hooks.headerReceived = [this] {
        headerPanel_.showUnitHeader();
        headerPanelWidget_->refresh();
        refreshControlViews();
    };
    link_->hooks.sessionHeaderBlock = [this](int code, const QByteArray& data) {
        control_->headerBlockArrived(code, data);
    };
    // A wrong-mode reply also closes the mode panel (beside whatever else is already wired).
    auto hideTransfer = link_->hooks.hideTransferPanels;
    link_->hooks.hideTransferPanels = [this, hideTransfer] {
        if (hideTransfer) hideTransfer();
        controlState_.modePanel.visible = false;
        refreshControlViews();
    };

    modePanel_ = new ModeSelectPanel(centralWidget());
    channelReportPanel_ = makeChannelReportPanel(centralWidget());
    addSidePanel(channelReportPanel_);
    addSidePanel(modePanel_);
    connect(modePanel_, &ModeSelectPanel::optionChosen, this,
            [this](int mode) { control_->selectMode(mode); });

    // Every control refreshes the views when it is done (a run only when it ends).
    auto command = [this](std::function<void()> fn) -> std::function<void()> {
        return [this, fn] {
            fn();
            refreshControlViews();
            refreshLinkViews();
        };
    };
    auto menuCommand = [this, command](const QString& name, std::function<void()> fn) {
        bindAction(name, [done = command(std::move(fn))](bool) { done(); });
    };
    auto run = [this](RunMode mode) {
        control_->runSegments(mode);
        refreshControlViews();
        refreshLinkViews();
    };
    connect(modePanel_, &ModeSelectPanel::okayClicked, this,
            command([this] { control_->confirmMode(); }));
    connect(modePanel_, &ModeSelectPanel::cancelClicked, this,
            command([this] { control_->cancelModePanel(); }));

    auto* runButton = new QPushButton("Run Segments", centralWidget());
    runButton->setObjectName("cmdRunSeg");
    runButton->setToolTip(
        "Left button: the segments in the range. Right button: the whole session.");
    runButton->installEventFilter(new RunButtonFilter(runButton, run));
    connect(runButton, &QPushButton::clicked, this, [run] { run(RunMode::Range); });
    auto* stopButton = new QPushButton("Stop", centralWidget());
    stopButton->setObjectName("cmdStop");
    connect(stopButton, &QPushButton::clicked, this, command([this] { control_->stop(); }));
    infoRow_->addWidget(runButton);
    infoRow_->addWidget(stopButton);

    bindAction("mnuRunSeg", [run](bool) { run(RunMode::Range); });
    bindAction("mnuRunSession", [run](bool) { run(RunMode::WholeSession); });
    menuCommand("mnuStop", [this] { control_->stop(); });
    menuCommand("mnuPause", [this] { control_->pauseAndGetStatus(); });
    menuCommand("mnuSendInfo", [this] { control_->sendHighlightedInfo(); });
    menuCommand("mnuSetMode", [this] { control_->openModePanel(); });
    // The error report shows in the memory read-out panel.
    menuCommand("mnuGetErrorData", [this] {
        if (showMemoryReadout) showMemoryReadout();
        control_->getErrorData();
    });
    menuCommand("mnuGetSesHdr", [this] { control_->getSessionHeader(); });
    refreshControlViews();
}

void MainWindow::refreshControlViews() {
    if (!control_) return;
    modePanel_->refresh(controlState_.modePanel);
    const LinkView& v = ctx_.link.view;
    channelReportPanel_->refresh(v.channelReportVisible, v.channelReportText);
    // While the unit's header is on show the request is not offered again; "Okay" on the
    // header panel ends that.
    const bool unitHeaderShown = ctx_.session.headerFromUnit && ctx_.session.headerPanelVisible;
    action("mnuGetSesHdr")->setEnabled(!unitHeaderShown);
    editHeaderButton_->setVisible(!unitHeaderShown);
}

} // namespace quorvel
