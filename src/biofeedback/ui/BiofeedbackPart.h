#pragma once
// The biofeedback windows' part of the window: "Lumaflare Setup" edits the light ranges stored in
// the unit, "Create Vantrel Biofeedback Segment" assigns sensor inputs to segment parameters.
// Both are window-modal over the main window.

#include "biofeedback/BiofeedbackSetup.h"
#include "biofeedback/SensorMarkers.h"
#include "editor/EditorState.h"
#include "ui/WindowPart.h"

#include <QPointer>

namespace quorvel {

class BioSegmentWindow;
class BiofeedbackSetupWindow;

class BiofeedbackPart : public WindowPart {
    Q_OBJECT
  public:
    // `enhancedOn` tells whether the enhanced options are on when the segment window opens.
    BiofeedbackPart(AudioContext& context, Settings& settings, const EditorState& editor,
                    std::function<bool()> enhancedOn, QWidget* parent);

  private:
    AudioContext& context_;
    Settings& settings_;
    const EditorState& editor_;
    std::function<bool()> enhancedOn_;
    QWidget* window_;
    BiofeedbackSetup setup_;
    BioSegmentForm segmentForm_;
    QPointer<BiofeedbackSetupWindow> setupWindow_;
    QPointer<BioSegmentWindow> segmentWindow_;
};

} // namespace quorvel
