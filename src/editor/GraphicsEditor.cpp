// Switching to and from the graphics editor, its views, and the choice of the segments in view:
// the segment-number labels, the segment slider and the time boxes.

#include "editor/GraphicsEditor.h"

#include <algorithm>

namespace quorvel {

// Hooks the text editor's notices: its changes are mirrored into the grid, and it can ask for the
// floating box's value to be committed before it edits on its own.
GraphicsEditor::GraphicsEditor(GraphicsState& state, Settings& settings, SessionState& session,
                               WorkFiles& files, TextEditor& textEditor, Host& host,
                               ConsistencyState& consistency)
    : s_(state), settings_(settings), session_(session), files_(files), text_(textEditor),
      host_(host), consistency_(consistency) {
    text_.graphicsChanged = [this] { mirror(); };
    text_.commitGraphEdit = [this] { commitOpenEdit(); };
}

// Clears both hooks, since they capture this editor and would otherwise be called after it is
// gone.
GraphicsEditor::~GraphicsEditor() {
    text_.graphicsChanged = nullptr;
    text_.commitGraphEdit = nullptr;
}

void GraphicsEditor::enter() {
    // Busy keeps the text editor's notices from redrawing the grid midway; enter redraws once
    // itself at the end.
    Busy busy(*this);
    text_.commitPendingEdit(); // also closes the Looping Manager
    text_.hideSliderPanel();
    // An empty session is reported and repaired to one segment, so the columns always have a
    // segment to show.
    if (session_.segmentCount < 1) {
        reportInconsistency(consistency_, "mnuDispType_Click ", " 'TopSegNum' < 1 . ",
                            host_.timeOfDay());
        session_.segmentCount = 1;
    }
    // active is set before refresh, so mirror calls from here on are taken.
    s_.active = true;
    settings_.useGraphicsEditor = true;
    closeEdit();
    s_.toolTip.clear();
    refresh(std::nullopt);
    if (viewChanged) viewChanged();
}

void GraphicsEditor::leave() {
    Busy busy(*this);
    text_.commitPendingEdit();
    text_.hideSliderPanel();
    s_.active = false;
    settings_.useGraphicsEditor = false;
    // The text editor takes over on the segment the grid had current.
    text_.showSegment(session_.currentSegment);
}

void GraphicsEditor::refresh(std::optional<int> keptFirst) {
    s_.mode = displayModeOf(settings_.displayMode);
    s_.rows = gridRows(s_.mode, settings_.selectedRow, session_.whiteEnabled);
    s_.geometry.rows = static_cast<int>(s_.rows.size());
    // count is at least 1, and the current segment is clamped into 1..count before the columns are
    // chosen around it.
    const int count = std::max(session_.segmentCount, 1);
    session_.currentSegment = std::clamp(session_.currentSegment, 1, count);
    const int firstBefore = s_.columns.firstSegment;
    s_.columns = chooseColumns(count, session_.currentSegment, keptFirst);
    // An open value belongs to the graph it was opened on; once the columns move it is gone.
    if (s_.editing && s_.columns.firstSegment != firstBefore) closeEdit();
    s_.sliderMaximum = count;
    s_.sliderValue = session_.currentSegment;
    for (int column = 0; column < GraphColumns; ++column) {
        const int n = segmentAt(column);
        // Columns past lastColumn or past the session's end hold no record, and recordOf then
        // gives null for their graphs.
        s_.records[column] = n > 0 ? files_.working().read(n) : std::nullopt;
    }
}

void GraphicsEditor::mirror() {
    // Ignored while the grid is hidden or while one of its own operations is running, since those
    // redraw themselves.
    if (!s_.active || busy_ > 0) return;
    refresh(s_.columns.firstSegment);
    if (viewChanged) viewChanged();
}

int GraphicsEditor::segmentAt(int column) const {
    // E.g. with firstSegment 4, column 2 shows segment 6, or 0 when the session has only 5
    // segments.
    if (column < 0 || column > s_.columns.lastColumn) return 0;
    const int n = s_.columns.firstSegment + column;
    return n <= session_.segmentCount ? n : 0;
}

void GraphicsEditor::setGridArea(const QRectF& area) {
    s_.geometry.area = area;
}

QPoint GraphicsEditor::graphOffset() const {
    return graphOffsetPixels(settings_.graphOffsetX, settings_.graphOffsetY);
}

void GraphicsEditor::setGraphOffset(const QPoint& pixels) {
    // Pixels are clamped before converting, e.g. 200 pixels across store 150 * 15 = 2250 twips.
    settings_.graphOffsetX = std::clamp(pixels.x(), 0, MaxGraphOffset) * TwipsPerScreenPixel;
    settings_.graphOffsetY = std::clamp(pixels.y(), 0, MaxGraphOffset) * TwipsPerScreenPixel;
    if (viewChanged) viewChanged();
}

void GraphicsEditor::setDisplayMode(int mode) {
    Busy busy(*this);
    commitOpenEdit();
    if (settings_.displayMode != mode) settings_.displayMode = mode;
    refresh(std::nullopt);
    if (s_.mode == DisplayMode::Sound && soundViewEntered) {
        const auto r = files_.working().read(session_.currentSegment);
        const bool soundOn = r && r->soundActive != 0;
        soundViewEntered(soundOn ? "Disable sound during this segment"
                                 : "Enable sound during this segment");
    }
    if (viewChanged) viewChanged();
}

void GraphicsEditor::chooseOption(int index) {
    Busy busy(*this);
    commitOpenEdit();
    const int mode = static_cast<int>(displayModeOf(settings_.displayMode));
    // The display mode (1..3) indexes selectedRow; a negative option index leaves the choice as it
    // was.
    if (index >= 0 && settings_.selectedRow[mode] != index) settings_.selectedRow[mode] = index;
    refresh(std::nullopt);
    if (viewChanged) viewChanged();
}

void GraphicsEditor::onSliderChanged(int value) {
    // Slider changes arriving while the slider is being redrawn are not taken as a choice of
    // segment.
    if (s_.redrawing) return;
    Busy busy(*this);
    commitOpenEdit();
    session_.currentSegment = std::clamp(value, 1, std::max(session_.segmentCount, 1));
    refresh(std::nullopt);
    text_.showSegment(session_.currentSegment);
    if (viewChanged) viewChanged();
}

// The current segment taken from a column's label; the columns stay where they are.
void GraphicsEditor::selectColumn(int column, const QString& proc) {
    // The label's value is repaired by repairSegmentNumber, reported under proc, before it becomes
    // current; refresh keeps firstSegment so the columns do not move.
    const int labelValue = s_.columns.firstSegment + column;
    session_.currentSegment = repairSegmentNumber(consistency_, proc, "CurrentSeg", labelValue,
                                                  session_.segmentCount, host_.timeOfDay());
    text_.hideSliderPanel();
    refresh(s_.columns.firstSegment);
    text_.showSegment(session_.currentSegment);
}

void GraphicsEditor::labelClicked(int column) {
    Busy busy(*this);
    selectColumn(column, "lblSegNum_Click ");
    if (viewChanged) viewChanged();
}

void GraphicsEditor::timeBoxPressed(int column, bool ctrl) {
    if (column < 0 || column >= GraphColumns) return;
    Busy busy(*this);
    // The open value is stored first, before the current segment moves and the segment-time panel
    // opens.
    commitOpenEdit();
    s_.timeColumn = column;
    selectColumn(column, "lblSegNum_Click ");
    text_.openSegmentTimeSlider(ctrl);
    refresh(s_.columns.firstSegment); // the time or its range may have been repaired
    if (viewChanged) viewChanged();
}

} // namespace quorvel
