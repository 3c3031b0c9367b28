/*
 * Builds the compiler's widgets around one SessionCompiler made from the shared context, and wires
 * them to each other. The compiler calls back through two hooks set here: showEncodedData fills
 * the encoded-data window, and showLoopManager brings up the Looping Manager. When the Looping
 * Manager reports updated loops, the whole session is compiled and then the session time is
 * recomputed. Each session-time refresh also restarts a zero-interval single-shot timer, so the
 * timeline is reread from the working file once control returns to the event loop.
 */
#include "compiler/ui/CompilerPart.h"

#include "compiler/SessionTimeline.h"
#include "compiler/ui/EncodedDataWindow.h"
#include "compiler/ui/LoopingManagerPanel.h"
#include "compiler/ui/SessionTimelineView.h"

#include <QAction>
#include <QEvent>
#include <QLabel>

namespace quorvel {

namespace {

// The loop indicator opens the Looping Manager on a click.
class ClickFilter : public QObject {
  public:
    // onClick runs on a release of any mouse button over the watched object.
    ClickFilter(QObject* parent, std::function<void()> onClick)
        : QObject(parent), onClick_(std::move(onClick)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) onClick_();
        // Passing the event on to the base filter lets the label still receive it; the filter only
        // observes.
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> onClick_;
};

} // namespace

// compiler_ is built from c_'s references, which works because c_ is declared, and so initialised,
// before compiler_.
CompilerPart::CompilerPart(const CompilerPartContext& context, QWidget* parent)
    : WindowPart(parent), c_(context),
      compiler_(c_.state, c_.session, c_.files, c_.scales, c_.host) {
    loopingManager_ = new LoopingManagerPanel(compiler_, parent);
    addSidePanel(loopingManager_);
    encodedData_ = new EncodedDataWindow(parent);
    // With Qt::Window the view is a separate top-level window while still owned by parent. It
    // stays hidden until "mnuViewSegData" shows it.
    encodedData_->setWindowFlag(Qt::Window);
    encodedData_->hide();
    compiler_.showEncodedData = [this](const CompiledSegment& segment) {
        encodedData_->showSegment(segment);
    };
    compiler_.showLoopManager = [this] { loopingManager_->showRefreshed(); };
    // The compile runs before the time refresh, so the label and timeline reflect the newly
    // written loops.
    connect(loopingManager_, &LoopingManagerPanel::loopsUpdated, this, [this] {
        compiler_.compileSession();
        refreshSessionTime();
    });

    sessionTimeCaption_ = new QLabel("Session time:", parent);
    sessionTimeCaption_->setObjectName("Label1_15");
    sessionTime_ = new QLabel(parent);
    sessionTime_->setObjectName("lblTotSesTime");
    sessionTime_->setMinimumWidth(90);
    sessionTime_->setText(c_.state.sessionTimeText);
    loopIndicator_ = new QLabel("Looping", parent);
    loopIndicator_->setObjectName("lblLoopInd");
    loopIndicator_->installEventFilter(
        new ClickFilter(loopIndicator_, [this] { openLoopingManager(); }));
    loopIndicator_->setCursor(Qt::PointingHandCursor);

    timeline_ = new SessionTimelineView(parent);
    timeline_->setToolTip({});
    connect(timeline_, &SessionTimelineView::segmentClicked, this, &CompilerPart::segmentClicked);
    // Edits come in bursts (a typed value, a segment shown, the time recomputed): the timeline
    // follows once the burst is over.
    timelineRefresh_.setSingleShot(true);
    // start() on a running timer restarts it, so several scheduleTimelineRefresh calls before the
    // event loop regains control collapse into one refreshTimeline.
    timelineRefresh_.setInterval(0);
    connect(&timelineRefresh_, &QTimer::timeout, this, &CompilerPart::refreshTimeline);

    connect(addMenuAction("mnuLoopCntrl"), &QAction::triggered, this,
            &CompilerPart::openLoopingManager);
    connect(addMenuAction("mnuCompile"), &QAction::triggered, this, [this] {
        // aboutToAct is emitted before compiling and before opening the manager, but not before
        // showing the encoded-data view.
        emit aboutToAct();
        compiler_.compileSession();
    });
    connect(addMenuAction("mnuViewSegData"), &QAction::triggered, this, [this] {
        // The white column's visibility is synced from the session each time the view is shown.
        encodedData_->setWhiteEnabled(c_.session.whiteEnabled);
        encodedData_->show();
        encodedData_->raise();
    });
}

CompilerPart::~CompilerPart() = default;

QList<QWidget*> CompilerPart::sessionTimeWidgets() const {
    return {sessionTimeCaption_, sessionTime_, loopIndicator_};
}

QString CompilerPart::refreshSessionTime() {
    const SessionTimeResult result = compiler_.computeSessionTime();
    // The label reads c_.state.sessionTimeText, not result.text, so it shows whatever the state
    // holds after the computation.
    sessionTime_->setText(c_.state.sessionTimeText);
    scheduleTimelineRefresh();
    return result.text;
}

void CompilerPart::openLoopingManager() {
    emit aboutToAct();
    loopingManager_->openPanel();
}

// Unlike openLoopingManager, this emits no aboutToAct.
void CompilerPart::showLoopingManager() {
    loopingManager_->openPanel();
}

void CompilerPart::hideLoopingManager() {
    loopingManager_->hide();
}

void CompilerPart::scheduleTimelineRefresh() {
    timelineRefresh_.start();
}

void CompilerPart::refreshTimeline() {
    // Format and minimum frequency are set before the new timeline, so segments repainted by
    // setTimeline already use them.
    timeline_->setNumberFormat(c_.session.format);
    timeline_->setMinimumFrequency(c_.session.minFrequency);
    timeline_->setTimeline(
        readSessionTimeline(c_.files.working(), c_.session.segmentCount, c_.session.format));
    timeline_->setCurrentSegment(c_.session.currentSegment);
    emit timelineRefreshed();
}

} // namespace quorvel
