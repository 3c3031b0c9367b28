// The timeline of the whole session under the editor: it follows every edit, the current
// segment and the loops, and a click on it makes a segment current.

#include "app/MainWindow.h"
#include "compiler/ui/SessionTimelineView.h"
#include "editor/GraphicsEditor.h"
#include "editor/TextEditor.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvel {

void MainWindow::wireTimeline() {
    timeline_ = new SessionTimelineView(centralWidget());
    timeline_->setToolTip({});
    timelineRow_->insertWidget(0, timeline_, 1);
    connect(timeline_, &SessionTimelineView::segmentClicked, this, &MainWindow::goToSegment);

    // Edits come in bursts (a typed value, a segment shown, the time recomputed): the strip and
    // the title's mark follow once the burst is over.
    sessionRefresh_.setSingleShot(true);
    sessionRefresh_.setInterval(0);
    connect(&sessionRefresh_, &QTimer::timeout, this, &MainWindow::refreshTimeline);
    auto gridRefresh = editor_->viewChanged;
    editor_->viewChanged = [this, gridRefresh] {
        if (gridRefresh) gridRefresh();
        scheduleSessionRefresh();
    };
    auto graphicsRefresh = graphicsEditor_->viewChanged;
    graphicsEditor_->viewChanged = [this, graphicsRefresh] {
        if (graphicsRefresh) graphicsRefresh();
        scheduleSessionRefresh();
    };
}

void MainWindow::scheduleSessionRefresh() {
    if (timeline_) sessionRefresh_.start();
}

void MainWindow::refreshTimeline() {
    timeline_->setNumberFormat(ctx_.session.format);
    timeline_->setMinimumFrequency(ctx_.session.minFrequency);
    timeline_->setTimeline(
        readSessionTimeline(ctx_.files.working(), ctx_.session.segmentCount, ctx_.session.format));
    timeline_->setCurrentSegment(ctx_.session.currentSegment);
    setWindowModified(!commands_.updateChangedState());
}

} // namespace quorvel
