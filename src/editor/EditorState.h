#pragma once
// The editors' own state: the text editor's one pending edit, the slider panel, the segment
// navigation and what the boxes show, and the graphics editor's grid. Owned by the application
// object and passed by reference.

#include "editor/FieldCode.h"
#include "editor/GraphicsState.h"
#include "editor/SegmentView.h"

#include <QString>
#include <array>

namespace quorvel {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// Highlight of a box by its index mod 4: light red, light green, light blue, light grey.
Rgb highlightColour(int index);
inline constexpr Rgb TimeSliderColour{255, 255, 128}; // the time box while it drives the slider
inline constexpr Rgb ActiveSegmentBoxColour{255, 224, 255};

// Where the slider panel sits: over an LED channel's column, at the sound frame, or by the time
// box.
enum class SliderPlacement { LedColumn, Sound, Time };

struct SliderPanel {
    bool visible = false;
    SliderPlacement placement = SliderPlacement::LedColumn;
    int column = 0; // the LED channel for LedColumn
    int minimum = 0;
    int maximum = 255;
    int value = 0;
    int tickInterval = 16;
};

struct SegmentSlider {
    bool visible = false;
    int maximum = 1;
    int tickInterval = 1;
    int value = 1;
    QString text; // the value being dragged, or "X" below box 0 while box 1 is active
};

struct EditorState {
    // The one box whose value is not committed yet.
    bool editPending = false;
    FieldCode editField = FieldCode::None;
    int editIndex = -1;
    bool closingDown = false; // the window is closing: pending edits are dropped

    // The adjustment slider in the slider panel.
    bool sliderSetup = false; // the editor is configuring the slider; its changes are ignored
    FieldCode sliderField = FieldCode::None;
    int sliderIndex = -1;
    bool sliderTimeMode = false; // the slider edits the segment time
    SliderPanel sliderPanel;
    // Successive moves of one opened slider are one change in the undo history.
    int sliderSession = 0;

    // The highlighted box (one at a time) and the time box's slider colour.
    FieldCode highlightField = FieldCode::None;
    int highlightIndex = -1;
    // A whole light channel chosen by a click on its caption (-1: none); "Send highlighted
    // info" then sends all its values.
    int highlightChannel = -1;
    bool timeBoxHighlighted = false;

    // Segment navigation: box 0 the current segment, box 1 the end of the run range.
    std::array<QString, 2> segmentBoxTexts{"1", "1"};
    int activeSegmentBox = 0;
    bool segmentSliderBusy = false; // the editor moves segmentSlider itself; its change is ignored
    SegmentSlider segmentSlider;

    SegmentView view;

    GraphicsState graphics;
};

} // namespace quorvel
