#pragma once
// The text editor's own state: the one pending edit, the slider panel, the segment navigation
// and what the boxes show. Owned by the application object and passed by reference.

#include "editor/FieldCode.h"
#include "editor/SegmentView.h"

#include <QString>
#include <array>

namespace quorvel {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// Highlight of a box by its index mod 4: light red, light green, light blue, light grey.
Rgb HighlightColour(int index);
inline constexpr Rgb TimeSliderColour{255, 255, 128}; // the time box while it drives the slider
inline constexpr Rgb ActiveSegBoxColour{255, 224, 255};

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
    bool EditPending = false;
    FieldCode EditField = FieldCode::None;
    int EditIndex = -1;
    bool ClosingDown = false; // the window is closing: pending edits are dropped

    // The adjustment slider sldrAdj in fraDeSlider.
    bool SliderSetup = false; // the editor is configuring the slider; its changes are ignored
    FieldCode SliderField = FieldCode::None;
    int SliderIndex = -1;
    bool SliderTimeMode = false; // the slider edits the segment time
    SliderPanel fraDeSlider;
    // Successive moves of one opened slider are one change in the undo history.
    int SliderSession = 0;

    // The highlighted box (one at a time) and the time box's slider colour.
    FieldCode HighlightField = FieldCode::None;
    int HighlightIndex = -1;
    bool TimeBoxHighlighted = false;

    // Segment navigation: box 0 the current segment, box 1 the end of the run range.
    std::array<QString, 2> txtSegNo{"1", "1"};
    int ActiveSegBox = 0;
    bool SegSliderBusy = false; // the editor moves sldrSeg itself; its change is ignored
    SegmentSlider sldrSeg;

    SegmentView view;
};

} // namespace quorvel
