#pragma once
// The compiler's part of the window: the session time under the editor with the "Looping"
// indicator, the timeline of the whole session, the Looping Manager, the encoded-data view and
// the "Compile Session" command.

#include "compiler/Compiler.h"
#include "ui/WindowPart.h"

#include <QTimer>

class QLabel;

namespace quorvel {

class EncodedDataWindow;
class LoopingManagerPanel;
class SessionTimelineView;

struct CompilerPartContext {
    CompilerState& state;
    SessionState& session;
    WorkFiles& files;
    ScaleFactors& scales;
    Host& host;
};

class CompilerPart : public WindowPart {
    Q_OBJECT
  public:
    CompilerPart(const CompilerPartContext& context, QWidget* parent);
    ~CompilerPart() override;

    SessionCompiler& compiler() { return compiler_; }
    LoopingManagerPanel& loopingManager() { return *loopingManager_; }
    // "Session time:", the time, and the "Looping" indicator.
    QList<QWidget*> sessionTimeWidgets() const;
    SessionTimelineView* timeline() const { return timeline_; }

  public slots:
    // Recomputes the total session time and shows it; returns its text.
    QString refreshSessionTime();
    // The timeline follows the session once a burst of edits is over.
    void scheduleTimelineRefresh();
    // "Loop Control" and a click on the "Looping" indicator.
    void openLoopingManager();
    // The editor asks for the panel (a right click on the segment slider).
    void showLoopingManager();
    void hideLoopingManager();
    void compileSegment(int segment) { compiler_.compileSegment(segment); }
    void compileSession() { compiler_.compileSession(); }

  signals:
    void segmentClicked(int segment);
    // The timeline shows the session as it now stands.
    void timelineRefreshed();

  private:
    void refreshTimeline();

    CompilerPartContext c_;
    SessionCompiler compiler_;
    LoopingManagerPanel* loopingManager_ = nullptr;
    EncodedDataWindow* encodedData_ = nullptr;
    QLabel* sessionTimeCaption_ = nullptr;
    QLabel* sessionTime_ = nullptr;
    QLabel* loopIndicator_ = nullptr;
    SessionTimelineView* timeline_ = nullptr;
    QTimer timelineRefresh_;
};

} // namespace quorvel
