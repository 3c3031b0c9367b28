/*
 * Builds the window's device-control surface around one DeviceControl. Buttons and menu actions
 * call its slots, and the mode panel's signals go to its mode slots. refresh redraws the mode
 * panel, the channel report and the header action from the shared ControlState, the link's view
 * and the session. It runs on every changed signal from the control and every viewChanged from the
 * link. It also runs once at the end of construction, so the panels start in step with the state.
 */
#include "control/ui/ControlPart.h"

#include "control/ui/ModeSelectPanel.h"
#include "control/ui/UnitReportPanels.h"

#include <QAction>
#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>

namespace quorvel {

namespace {

// "Run Segments" plays the range with the left mouse button and the whole session with the right.
class RunButtonFilter : public QObject {
  public:
    RunButtonFilter(QObject* parent, std::function<void(RunMode)> run)
        : QObject(parent), run_(std::move(run)) {}
    // Only a right-button release is taken: it runs the whole session and returns true, so the
    // button never sees that release. Every other event goes on as usual, and the left-button
    // click still reaches clicked.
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

ControlPart::ControlPart(ControlState& state, const ControlContext& context, QWidget* parent)
    : WindowPart(parent), s_(state), c_(context), control_(state, context) {
    connect(&control_, &DeviceControl::aboutToAct, this, &WindowPart::aboutToAct);
    connect(&control_, &DeviceControl::changed, this, &ControlPart::refresh);

    // The side panels are made as children of the window parent rather than of this part, and are
    // handed to addSidePanel.
    modePanel_ = new ModeSelectPanel(parent);
    channelReport_ = makeChannelReportPanel(parent);
    addSidePanel(channelReport_);
    addSidePanel(modePanel_);
    connect(modePanel_, &ModeSelectPanel::optionChosen, &control_, &DeviceControl::selectMode);
    connect(modePanel_, &ModeSelectPanel::okayClicked, &control_, &DeviceControl::confirmMode);
    connect(modePanel_, &ModeSelectPanel::cancelClicked, &control_,
            &DeviceControl::cancelModePanel);
    // The channel report is the unit's answer on the link.
    connect(&c_.link, &Link::viewChanged, this, &ControlPart::refresh);

    // Both buttons and both run menu items go through this one lambda, so every run reaches
    // runSegments and only the mode differs.
    auto run = [this](RunMode mode) { control_.runSegments(mode); };
    runButton_ = new QPushButton("Run Segments", parent);
    runButton_->setObjectName("cmdRunSeg");
    runButton_->setToolTip(
        "Left button: the segments in the range. Right button: the whole session.");
    // The filter is parented to the button, so it is deleted with it.
    runButton_->installEventFilter(new RunButtonFilter(runButton_, run));
    connect(runButton_, &QPushButton::clicked, this, [run] { run(RunMode::Range); });
    stopButton_ = new QPushButton("Stop", parent);
    stopButton_->setObjectName("cmdStop");
    connect(stopButton_, &QPushButton::clicked, &control_, &DeviceControl::stop);

    connect(addMenuAction("mnuRunSeg"), &QAction::triggered, this, [run] { run(RunMode::Range); });
    connect(addMenuAction("mnuRunSession"), &QAction::triggered, this,
            [run] { run(RunMode::WholeSession); });
    connect(addMenuAction("mnuStop"), &QAction::triggered, &control_, &DeviceControl::stop);
    connect(addMenuAction("mnuPause"), &QAction::triggered, &control_,
            &DeviceControl::pauseAndGetStatus);
    connect(addMenuAction("mnuSendInfo"), &QAction::triggered, this,
            [this] { control_.sendHighlightedInfo(); });
    connect(addMenuAction("mnuSendChannel"), &QAction::triggered, &control_,
            &DeviceControl::sendHighlightedChannel);
    connect(addMenuAction("mnuSetMode"), &QAction::triggered, &control_,
            &DeviceControl::openModePanel);
    connect(addMenuAction("mnuGetErrorData"), &QAction::triggered, &control_,
            &DeviceControl::getErrorData);
    // Kept so that refresh can enable or disable it.
    getHeader_ = addMenuAction("mnuGetSesHdr");
    connect(getHeader_, &QAction::triggered, &control_, &DeviceControl::getSessionHeader);
    refresh();
}

QList<QWidget*> ControlPart::buttons() const {
    return {runButton_, stopButton_};
}

void ControlPart::closeModePanel() {
    // Changes only the shared state; refresh then hides the panel through
    // ModeSelectPanel::refresh.
    s_.modePanel.visible = false;
    refresh();
}

void ControlPart::refresh() {
    modePanel_->refresh(s_.modePanel);
    const LinkView& v = c_.link.view();
    channelReport_->refresh(v.channelReportVisible, v.channelReportText);
    // While the unit's header is on show the request is not offered again; "Okay" on the
    // header panel ends that.
    const bool unitHeaderShown = c_.session.headerFromUnit && c_.session.headerPanelVisible;
    getHeader_->setEnabled(!unitHeaderShown);
}

} // namespace quorvel
