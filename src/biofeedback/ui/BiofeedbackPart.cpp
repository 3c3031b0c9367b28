/*
 * Wires the two biofeedback menu entries to their windows. Each window is created on its first
 * use, parented to the main window, and reused after that. Before a window is shown, its setup or
 * form is reopened and the widgets are refreshed from it. Unit settings arriving on the link may
 * also reload the stored light ranges.
 */
#include "biofeedback/ui/BiofeedbackPart.h"

#include "biofeedback/ui/BioSegmentWindow.h"
#include "biofeedback/ui/BiofeedbackSetupWindow.h"
#include "editor/SegmentView.h"

#include <QAction>

namespace quorvel {

BiofeedbackPart::BiofeedbackPart(AudioContext& context, Settings& settings,
                                 const EditorState& editor, std::function<bool()> enhancedOn,
                                 QWidget* parent)
    : WindowPart(parent), context_(context), settings_(settings), editor_(editor),
      enhancedOn_(std::move(enhancedOn)), window_(parent), setup_(context, settings) {
    // A core-1500 unit keeps its light ranges in its settings block.
    connect(&context_.link, &Link::settingsReceived, this, [this] {
        if (context_.unitVersion() == Dac32Core)
            loadRangesFromBlock(context_.settingsBlock(), settings_.bioRanges);
    });
    connect(addMenuAction("mnuSetFlickr"), &QAction::triggered, this, [this] {
        emit aboutToAct();
        // QPointer becomes null if the window is destroyed, so the window is built again on the
        // next use.
        if (!setupWindow_) setupWindow_ = new BiofeedbackSetupWindow(setup_, window_);
        setup_.open();
        setupWindow_->refresh();
        setupWindow_->open();
    });
    connect(addMenuAction("mnuMakeBFseg"), &QAction::triggered, this, [this] {
        emit aboutToAct();
        if (!segmentWindow_) segmentWindow_ = new BioSegmentWindow(segmentForm_, window_);
        // The form is reopened before refresh and showSegment, so the widgets mirror the form's
        // fresh state; the segment comes from the editor's current view.
        segmentForm_.open(enhancedOn_(), soundModulationEntries(false));
        segmentWindow_->refresh();
        segmentWindow_->showSegment(editor_.view);
        segmentWindow_->open();
    });
}

} // namespace quorvel
