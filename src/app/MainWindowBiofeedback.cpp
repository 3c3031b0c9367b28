// The biofeedback windows of the main window: "Lumaflare Setup" edits the light ranges stored in
// the unit, "Create Vantrel Biofeedback Segment" assigns sensor inputs to segment parameters.
// Both are modal over the main window.

#include "app/AudioParts.h"
#include "app/MainWindow.h"

namespace quorvel {

void MainWindow::wireBiofeedback() {
    bindAction("mnuSetFlickr", [this](bool) {
        AudioParts& parts = *audio_;
        if (!parts.biofeedbackWindow)
            parts.biofeedbackWindow =
                std::make_unique<BiofeedbackSetupWindow>(parts.biofeedback, this);
        parts.biofeedback.open();
        parts.biofeedbackWindow->refresh();
        parts.biofeedbackWindow->open();
    });
    bindAction("mnuMakeBFseg", [this](bool) {
        AudioParts& parts = *audio_;
        if (!parts.bioSegmentWindow)
            parts.bioSegmentWindow = std::make_unique<BioSegmentWindow>(parts.bioSegment, this);
        parts.bioSegment.open(ctx_.enhancedOn, soundModulationEntries(false));
        parts.bioSegmentWindow->refresh();
        parts.bioSegmentWindow->showSegment(ctx_.editor.view);
        parts.bioSegmentWindow->open();
    });
}

} // namespace quorvel
