/*
 * Lays out the graphics editor's grid: which field and channel each row shows in each display
 * mode, which segments the columns cover, and how cells, points and values map to one another.
 * gridRows gives the rows and chooseColumns the columns. GridGeometry turns a row and column into
 * a rectangle and a point back into a cell. yForValue and valueForY convert between a value in a
 * range and a height inside a cell's plot area. The reach tests find a line end near the pointer.
 */
#include "editor/GraphLayout.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

const char* const parameterOptions[] = {"Frequency", "Amplitude", "DC Offset", "Duty Cycle",
                                        "Phase"};
const char* const channelOptions[] = {"Red", "Green", "Blue", "White"};

// With white disabled, only three LED channels appear as rows or options.
int ledChannelCount(bool whiteEnabled) {
    return whiteEnabled ? LedChannels : LedChannels - 1;
}

// A stored selection out of range is clamped to the nearest valid entry, so it never indexes past
// the option lists.
int colourParameter(const std::array<int, 4>& selectedRow) {
    return std::clamp(selectedRow[1], 0, 4);
}

int functionChannel(const std::array<int, 4>& selectedRow, bool whiteEnabled) {
    return std::clamp(selectedRow[2], 0, ledChannelCount(whiteEnabled) - 1);
}

} // namespace

QPoint graphOffsetPixels(int twipsX, int twipsY) {
    auto pixels = [](int twips) {
        // Integer division truncates, and the result is kept within 0..MaxGraphOffset, so negative
        // twips give 0.
        return std::clamp(twips / TwipsPerScreenPixel, 0, MaxGraphOffset);
    };
    return {pixels(twipsX), pixels(twipsY)};
}

DisplayMode displayModeOf(int stored) {
    // Only stored values 2 and 3 pick Function and Sound; any other value, 0 and 1 included, shows
    // Colour.
    return stored == 2   ? DisplayMode::Function
           : stored == 3 ? DisplayMode::Sound
                         : DisplayMode::Colour;
}

std::vector<GraphTarget> gridRows(DisplayMode mode, const std::array<int, 4>& selectedRow,
                                  bool whiteEnabled) {
    std::vector<GraphTarget> rows;
    switch (mode) {
    case DisplayMode::Colour: {
        // The option index converts straight to a FieldCode because Frequency to Phase are
        // numbered 0 to 4.
        const auto parameter = static_cast<FieldCode>(colourParameter(selectedRow));
        for (int c = 0; c < ledChannelCount(whiteEnabled); ++c)
            rows.push_back({parameter, c});
        break;
    }
    case DisplayMode::Function:
        // Function mode shows all five LED parameters for one chosen channel, relying on the same
        // 0..4 numbering.
        for (int p = 0; p < 5; ++p)
            rows.push_back({static_cast<FieldCode>(p), functionChannel(selectedRow, whiteEnabled)});
        break;
    case DisplayMode::Sound:
        for (int row = 0; row < 4; ++row)
            rows.push_back({row % 2 ? FieldCode::Volume : FieldCode::Pitch, row / 2});
        break;
    }
    return rows;
}

QStringList viewOptions(DisplayMode mode, bool whiteEnabled) {
    QStringList options;
    // Sound mode gets an empty option list, matching the -1 that selectedViewOption returns for
    // it.
    if (mode == DisplayMode::Colour)
        for (const char* p : parameterOptions)
            options << p;
    if (mode == DisplayMode::Function)
        for (int c = 0; c < ledChannelCount(whiteEnabled); ++c)
            options << channelOptions[c];
    return options;
}

int selectedViewOption(DisplayMode mode, const std::array<int, 4>& selectedRow, bool whiteEnabled) {
    if (mode == DisplayMode::Colour) return colourParameter(selectedRow);
    if (mode == DisplayMode::Function) return functionChannel(selectedRow, whiteEnabled);
    return -1;
}

QString rowName(DisplayMode mode, const GraphTarget& target) {
    if (mode == DisplayMode::Colour) return graphChannelName(target);
    if (mode == DisplayMode::Sound)
        return graphChannelName(target) +
               (target.parameter == FieldCode::Pitch ? " pitch" : " volume");
    static const char* const names[] = {"Frequency", "Amplitude", "DC offset", "Duty cycle",
                                        "Phase"};
    // Clamping keeps any parameter outside 0..4 within the names table.
    return names[std::clamp(static_cast<int>(target.parameter), 0, 4)];
}

ColumnChoice chooseColumns(int segmentCount, int currentSegment, std::optional<int> keptFirst) {
    // With fewer than six segments the columns start at segment 1 and the second value is the
    // count less one, which is 0 even for an empty session.
    if (segmentCount < 6) return {1, std::max(segmentCount, 1) - 1, false};
    const int lastFirst = segmentCount - (GraphColumns - 1);
    if (keptFirst) {
        // A kept first column is reused, clamped to 1..lastFirst, only while the current segment
        // still falls among its columns; otherwise the view moves.
        const int first = std::clamp(*keptFirst, 1, lastFirst);
        if (currentSegment >= first && currentSegment < first + GraphColumns)
            return {first, GraphColumns - 1, true};
    }
    // Otherwise the current segment sits two columns from the start (20 segments, current 10 gives
    // first 8). When fewer than three segments follow it, the view is pinned to the end. The max
    // with 1 covers current segments 1 and 2.
    int first = currentSegment - 2;
    if (currentSegment + 3 > segmentCount) first = lastFirst;
    return {std::max(first, 1), GraphColumns - 1, true};
}

QRectF GridGeometry::cellRect(const GraphCell& cell) const {
    if (rows <= 0) return {};
    // The area, less the gaps between cells, is shared equally; there are always GraphColumns
    // columns, while the row count varies.
    const double width = (area.width() - gap * (GraphColumns - 1)) / GraphColumns;
    const double height = (area.height() - gap * (rows - 1)) / rows;
    return {area.left() + cell.column * (width + gap), area.top() + cell.row * (height + gap),
            width, height};
}

std::optional<GraphCell> GridGeometry::cellAt(const QPointF& p) const {
    if (rows <= 0 || !area.contains(p)) return std::nullopt;
    // Each pitch is one cell plus one gap, so a point may land in a cell's trailing gap; the edge
    // check below rejects it.
    const double pitchX = (area.width() + gap) / GraphColumns;
    const double pitchY = (area.height() + gap) / rows;
    const GraphCell cell{std::clamp(int((p.y() - area.top()) / pitchY), 0, rows - 1),
                         std::clamp(int((p.x() - area.left()) / pitchX), 0, GraphColumns - 1)};
    const QRectF r = cellRect(cell);
    // The right and bottom edges belong to the graph, so its line ends can be reached there.
    if (p.x() < r.left() || p.x() > r.right() || p.y() < r.top() || p.y() > r.bottom())
        return std::nullopt;
    return cell;
}

QRectF plotRect(const QRectF& cell) {
    // The margin is 4, or a quarter of the height in cells under 16 high.
    const double margin = std::min(4.0, cell.height() / 4);
    return cell.adjusted(0, margin, 0, -margin);
}

double yForValue(const QRectF& cell, const ValueRange& range, double value) {
    const QRectF plot = plotRect(cell);
    const double span = range.maximum - range.minimum;
    // The value is clamped into the range, and a zero or inverted span draws at the bottom; in
    // 0..255, a value of 128 sits about half way up the plot.
    const double share =
        span > 0 ? (std::clamp(value, range.minimum, range.maximum) - range.minimum) / span : 0;
    return plot.bottom() - share * plot.height();
}

double valueForY(const QRectF& cell, const ValueRange& range, double y) {
    const QRectF plot = plotRect(cell);
    if (plot.height() <= 0) return range.minimum;
    // The inverse of yForValue, clamped so points above or below the plot give the range's maximum
    // or minimum.
    const double share = std::clamp((plot.bottom() - y) / plot.height(), 0.0, 1.0);
    return range.minimum + share * (range.maximum - range.minimum);
}

bool withinReach(const QRectF& cell, LineEnd end, double endY, const QPointF& p) {
    const double edge = end == LineEnd::Start ? cell.left() : cell.right();
    // A hit is any point within GrabDistance of the line end, both across and down, at the cell's
    // left or right edge.
    return std::fabs(p.x() - edge) <= GrabDistance && std::fabs(p.y() - endY) <= GrabDistance;
}

std::optional<LineEnd> endWithinReach(const QRectF& cell, double startY, double endY,
                                      const QPointF& p) {
    // Start is tested first, so when both ends are in reach, as in a very narrow cell, the start
    // wins.
    if (withinReach(cell, LineEnd::Start, startY, p)) return LineEnd::Start;
    if (withinReach(cell, LineEnd::End, endY, p)) return LineEnd::End;
    return std::nullopt;
}

} // namespace quorvel
