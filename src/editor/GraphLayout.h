#pragma once
// The shape of the graphics editor's grid: its rows in each view, the segments its five columns
// show, and where each graph lies on the canvas, so that a click can be traced to a graph and
// to one end of its line.

#include "editor/GraphValues.h"

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace quorvel {

constexpr int GraphColumns = 5;
// How near a click must come to a line end to take hold of it (300 twips).
constexpr double GrabDistance = 20;
// Where Enter clicks: this far from the graph's left edge, at its top (600 twips).
constexpr double EnterClickOffset = 40;

// The settings keep window extents and the grid's offset in twips.
constexpr int TwipsPerScreenPixel = 15;
// The grid is shifted by at most this many pixels across and down, so it is never pushed out
// of the window.
constexpr int MaxGraphOffset = 150;

// The offset kept in the settings (GraphOffsetX, GraphOffsetY, in twips) in pixels, within
// 0..MaxGraphOffset.
QPoint graphOffsetPixels(int twipsX, int twipsY);

enum class DisplayMode { Colour = 1, Function = 2, Sound = 3 };

// A stored display mode; anything outside 1..3 shows the colour view.
DisplayMode displayModeOf(int stored);

// The rows of a view. Colour: the parameter selectedRow[1] of red, green, blue (and white while
// its controls are shown); function: frequency to phase of the channel selectedRow[2]; sound:
// pitch and volume of the left side, then of the right side.
std::vector<GraphTarget> gridRows(DisplayMode mode, const std::array<int, 4>& selectedRow,
                                  bool whiteEnabled);
// The option buttons of a view (none in the sound view) and the one selected.
QStringList viewOptions(DisplayMode mode, bool whiteEnabled);
int selectedViewOption(DisplayMode mode, const std::array<int, 4>& selectedRow, bool whiteEnabled);
// A row's name at the left of the grid, e.g. "Red", "Duty cycle", "Left volume".
QString rowName(DisplayMode mode, const GraphTarget& target);

struct ColumnChoice {
    int firstSegment = 1; // the segment of column 0
    int lastColumn = 0;   // the highest column in use
    bool sliderVisible = false;
};
// Which segments the columns show. Up to five segments: all of them from column 0. Six or more:
// `keptFirst` (a segment-number label was clicked) keeps the columns where they are; otherwise
// the current segment sits in the middle column, or as far right as the session's end needs.
ColumnChoice chooseColumns(int segmentCount, int currentSegment,
                           std::optional<int> keptFirst = std::nullopt);

struct GraphCell {
    int row = 0;
    int column = 0;
    // Counted row by row, five to a row.
    int index() const { return row * GraphColumns + column; }
    static GraphCell fromIndex(int index) { return {index / GraphColumns, index % GraphColumns}; }
    bool operator==(const GraphCell&) const = default;
};

// Where the graphs lie: `area` holds rows x 5 graphs with `gap` between them.
struct GridGeometry {
    QRectF area;
    int rows = 0;
    double gap = 6;

    QRectF cellRect(const GraphCell& cell) const;
    // The graph under a point; nothing in the gaps or outside the grid.
    std::optional<GraphCell> cellAt(const QPointF& p) const;
};

// The band of a graph that its scale maps onto: the graph less a small margin at the top and
// the bottom, so that the lowest and highest values stay visible.
QRectF plotRect(const QRectF& cell);
double yForValue(const QRectF& cell, const ValueRange& range, double value);
double valueForY(const QRectF& cell, const ValueRange& range, double y);
// The line end a point takes hold of: within GrabDistance across of the graph's edge and up or
// down of the end's height; the start end first.
std::optional<LineEnd> endWithinReach(const QRectF& cell, double startY, double endY,
                                      const QPointF& p);
bool withinReach(const QRectF& cell, LineEnd end, double endY, const QPointF& p);

} // namespace quorvel
