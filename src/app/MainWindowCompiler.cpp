// The compiler's place in the main window: the session-time label, the Looping Manager, the
// encoded-data view and the compile and cancel commands.

#include "app/MainWindow.h"
#include "compiler/ui/EncodedDataWindow.h"
#include "compiler/ui/LoopingManagerPanel.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// The loop indicator opens the Looping Manager on a click.
class ClickFilter : public QObject {
  public:
    ClickFilter(QObject* parent, std::function<void()> onClick)
        : QObject(parent), onClick_(std::move(onClick)) {}
    // Any mouse button's release counts as a click; the event is passed on to the base filter, so
    // the indicator still receives it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) onClick_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> onClick_;
};

} // namespace

// The label shows the context's session-time text after the computation, while the caller gets the
// text carried in the result.
QString MainWindow::refreshSessionTime() {
    const SessionTimeResult result = compiler_.computeSessionTime();
    sessionTimeLabel_->setText(ctx_.compiler.sessionTimeText);
    return result.text;
}

void MainWindow::wireCompiler() {
    loopingManager_ = new LoopingManagerPanel(compiler_, centralWidget());
    addSidePanel(loopingManager_);
    encodedDataWindow_ = new EncodedDataWindow(this);
    // Although parented to the main window, the flag makes it a separate top-level window; it
    // stays hidden until "View segment data".
    encodedDataWindow_->setWindowFlag(Qt::Window);
    encodedDataWindow_->hide();

    compiler_.showEncodedData = [this](const CompiledSegment& segment) {
        encodedDataWindow_->showSegment(segment);
    };
    compiler_.setCancelTips = [this](const QString& tip) {
        // Every control that shows the session or segment time says how to stop the walk.
        sessionTimeCaption_->setToolTip(tip);
        sessionTimeLabel_->setToolTip(tip);
        // This hook is optional and may be unset, so it is checked before the call.
        if (setSegmentTimeTip) setSegmentTimeTip(tip);
    };
    compiler_.showLoopManager = [this] { loopingManager_->showRefreshed(); };
    // The session is compiled again before its time is recomputed and shown.
    connect(loopingManager_, &LoopingManagerPanel::loopsUpdated, this, [this] {
        compiler_.compileSession();
        refreshSessionTime();
    });

    // The hooks go in by position: commit the pending edit, hide editing panels, compile, refresh
    // the time, show segment n, session replaced.
    commands_.setHooks({
        [this] {
            if (commitPendingEdit) commitPendingEdit();
        },
        [this] { hideEditingPanels(); },
        [this] { compiler_.compileSession(); },
        [this] { refreshSessionTime(); },
        [this](int n) {
            if (showSegment) showSegment(n);
        },
        [this] {
            if (sessionReplaced) sessionReplaced();
        },
    });

    // The pending edit is committed first, so the Looping Manager opens on the session as edited.
    auto openLoops = [this] {
        if (commitPendingEdit) commitPendingEdit();
        loopingManager_->openPanel();
    };
    bindAction("mnuLoopCntrl", [openLoops](bool) { openLoops(); });
    // The filter is parented to the indicator and so is deleted with it.
    loopIndicator_->installEventFilter(new ClickFilter(loopIndicator_, openLoops));
    loopIndicator_->setCursor(Qt::PointingHandCursor);
    bindAction("mnuCompile", [this](bool) {
        if (commitPendingEdit) commitPendingEdit();
        compiler_.compileSession();
    });
    bindAction("mnuCancelCmnd", [this](bool) {
        // Cancel only raises the shared flag; the running command stops when it next checks it.
        ctx_.wait.cancelRequested = true;
        hideEditingPanels();
    });
    bindAction("mnuViewSegData", [this](bool) {
        // The white setting is passed again on each opening, since the session may have changed.
        encodedDataWindow_->setWhiteEnabled(ctx_.session.whiteEnabled);
        encodedDataWindow_->show();
        encodedDataWindow_->raise();
    });
}

} // namespace quorvel
