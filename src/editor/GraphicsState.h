#pragma once
// What the graphics editor shows and what is being edited in it. The display mode, the selected
// rows and the offsets are settings (they outlive the run); this is the rest.

#include "editor/GraphLayout.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace quorvel {

struct GraphicsState {
    bool active = false; // the graphics editor is shown instead of the text editor

    DisplayMode mode = DisplayMode::Colour;
    std::vector<GraphTarget> rows;
    ColumnChoice columns;
    // The records of the segments in view, column by column; nothing past the last column.
    std::array<std::optional<SegmentRecord>, GraphColumns> records;
    GridGeometry geometry;

    // The segment slider ("sldrGrafix"): shown with six segments or more.
    int sliderMaximum = 1;
    int sliderValue = 1;
    bool redrawing = false; // the editor moves the slider itself; its change is ignored

    // The graph clicked last and the end of its line that the floating box is open on.
    int gridCell = 0;
    std::optional<LineEnd> editing;
    QString floaterText;
    bool floaterTyped = false; // the user typed into the box since it last showed the value
    // A line end follows the mouse from the press that took hold of it to the release; the
    // moves in between are one change in the history.
    bool dragging = false;
    int dragMergeId = 0;
    QRectF dragCell;

    // The description of the graph clicked last; shown at once when that graph was disabled.
    QString toolTip;
    bool disabledClicked = false;

    int timeColumn = 0; // the column whose time box opened the time slider

    GraphCell openCell() const { return GraphCell::fromIndex(gridCell); }
};

} // namespace quorvel
