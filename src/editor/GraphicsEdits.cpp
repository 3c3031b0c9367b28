// Editing in the graphics editor: taking hold of a line end with the mouse and dragging it, the
// floating box with its typed value, the arrow-key steps, Enter and the "=" join.

#include "editor/GraphicsEditor.h"

#include <cmath>

namespace quorvel {

namespace {

// Dragged values land on the finest arrow-key step: 0.1 Hz, 1 Hz of pitch, one byte.
double onPlainStep(FieldCode parameter, double v) {
    // E.g. a drag to 2.347 Hz lands on round(23.47) * 0.1 = 2.3 Hz.
    const double step = stepSize(parameter, false, false);
    return std::round(v / step) * step;
}

} // namespace

const GraphTarget* GraphicsEditor::targetOf(const GraphCell& cell) const {
    // Rows outside the current view give null, which every caller checks before use.
    if (cell.row < 0 || cell.row >= static_cast<int>(s_.rows.size())) return nullptr;
    return &s_.rows[cell.row];
}

const SegmentRecord* GraphicsEditor::recordOf(const GraphCell& cell) const {
    if (cell.column < 0 || cell.column >= GraphColumns) return nullptr;
    // An empty column has no record and gives null.
    const auto& r = s_.records[cell.column];
    return r ? &*r : nullptr;
}

QPointF GraphicsEditor::endPoint(const GraphCell& cell, LineEnd end) const {
    const GraphTarget* t = targetOf(cell);
    const SegmentRecord* r = recordOf(cell);
    const QRectF rect = s_.geometry.cellRect(cell);
    // A cell without a graph places both its ends at the cell's centre.
    if (!t || !r) return rect.center();
    const double y =
        yForValue(rect, valueRange(t->parameter, minFrequency()), storedValue(*r, *t, end));
    return {end == LineEnd::Start ? rect.left() : rect.right(), y};
}

void GraphicsEditor::closeEdit() {
    // Resets all edit state together, so no typed text outlives the end it was typed for.
    s_.editing.reset();
    s_.dragging = false;
    s_.floaterTyped = false;
    s_.floaterText.clear();
}

void GraphicsEditor::showOpenValue() {
    const GraphCell cell = s_.openCell();
    const GraphTarget* t = targetOf(cell);
    const SegmentRecord* r = recordOf(cell);
    if (!s_.editing || !t || !r) return;
    s_.floaterText = rawValueText(*r, *t, *s_.editing, session_.format);
    // floaterTyped is cleared, so the shown text is not stored again by storeTypedText unless the
    // user edits it.
    s_.floaterTyped = false;
    s_.toolTip = describeGraph(*r, *t, *s_.editing, session_.format).text;
}

bool GraphicsEditor::storeValue(const GraphCell& cell, LineEnd end, double value, int mergeId) {
    const GraphTarget* t = targetOf(cell);
    const int n = segmentAt(cell.column);
    // A column with no segment stores nothing and reports false.
    if (!t || n < 1) return false;
    const GraphTarget target = *t;
    // The change goes through the text editor with the field's name and mergeId; a drag passes its
    // own dragMergeId on every move, the other edits pass 0.
    const bool stored = text_.editSegment(
        n, fieldName(target.parameter),
        [&](SegmentRecord& r) { setStoredValue(r, target, end, value); }, mergeId);
    // Compiling may have repaired the record, so the graph shows what the file holds.
    if (stored) s_.records[cell.column] = files_.working().read(n);
    return stored;
}

void GraphicsEditor::openEdit(const GraphCell& cell, LineEnd end, const QRectF& rect, double y) {
    // The cell, end and cell rectangle are recorded before moveEndTo, which reads them through
    // openCell and dragCell.
    s_.gridCell = cell.index();
    s_.editing = end;
    s_.dragging = true;
    s_.dragMergeId = text_.newMergeId();
    s_.dragCell = rect;
    moveEndTo(y);
    showOpenValue();
}

// The open end follows the mouse's height. A height within the pixel of the stored value keeps
// that value, so taking hold of an end does not change it.
void GraphicsEditor::moveEndTo(double y) {
    const GraphCell cell = s_.openCell();
    const GraphTarget* t = targetOf(cell);
    const SegmentRecord* r = recordOf(cell);
    if (!s_.editing || !t || !r) return;
    const ValueRange range = valueRange(t->parameter, minFrequency());
    const double stored = storedValue(*r, *t, *s_.editing);
    // Heights are compared in pixels, e.g. a stored value drawn at 100.3 and a press at 100.6
    // leave the value unchanged.
    if (std::fabs(yForValue(s_.dragCell, range, stored) - y) < 0.5) return;
    const double value = limitValue(
        t->parameter, onPlainStep(t->parameter, valueForY(s_.dragCell, range, y)), minFrequency());
    // Only a changed value reaches storeValue, so moves that stay within one step do not edit the
    // record again.
    if (value == stored) return;
    storeValue(cell, *s_.editing, value, s_.dragMergeId);
}

void GraphicsEditor::press(const QPointF& p, bool rightButton) {
    const auto cell = s_.geometry.cellAt(p);
    // Presses outside a graph, or on a row or column without one, change nothing.
    if (!cell || !targetOf(*cell) || !recordOf(*cell)) return;
    Busy busy(*this);
    s_.disabledClicked = false;
    const QRectF rect = s_.geometry.cellRect(*cell);
    if (s_.editing) {
        // A click anywhere first stores the open value; near the other end of the same line it
        // opens that end.
        const LineEnd open = *s_.editing;
        // The open cell is taken before commitOpenEdit, which clears s_.editing.
        const GraphCell openCell = s_.openCell();
        commitOpenEdit();
        const LineEnd other = otherEnd(open);
        if (!rightButton && *cell == openCell &&
            withinReach(rect, other, endPoint(*cell, other).y(), p))
            openEdit(*cell, other, rect, p.y());
    } else if (!rightButton) {
        const GraphTarget& t = *targetOf(*cell);
        const SegmentRecord& r = *recordOf(*cell);
        // A left click on a switched-off graph opens nothing; its description becomes the tool tip
        // and disabledClicked is set.
        if (!graphEnabled(r, t)) {
            s_.toolTip = describeGraph(r, t, LineEnd::Start, session_.format).text;
            s_.disabledClicked = true;
        } else if (const auto end = endWithinReach(rect, endPoint(*cell, LineEnd::Start).y(),
                                                   endPoint(*cell, LineEnd::End).y(), p)) {
            openEdit(*cell, *end, rect, p.y());
        }
    }
    // With nothing open, the clicked cell becomes the selected one, so Enter later clicks there.
    if (!s_.editing) s_.gridCell = cell->index();
    if (rightButton) {
        // In the function view every row belongs to one channel, so the first row's channel names
        // it; other views pass 0.
        const int functionChannel = s_.mode == DisplayMode::Function ? s_.rows[0].channel : 0;
        text_.showSegmentMenu(PopupTarget{s_.columns.firstSegment + cell->column, cell->row,
                                          static_cast<int>(s_.mode), functionChannel});
    }
    // Every press, right button included, makes the clicked column's segment current.
    selectColumn(cell->column, "lblSegNum_Click ");
    if (viewChanged) viewChanged();
}

void GraphicsEditor::dragTo(const QPointF& p) {
    if (!s_.dragging || !s_.editing) return;
    Busy busy(*this);
    moveEndTo(p.y());
    showOpenValue();
    if (graphChanged) graphChanged(s_.openCell());
}

void GraphicsEditor::release() {
    // Only the drag ends; the end stays open for typing, arrow keys and "=".
    s_.dragging = false;
}

void GraphicsEditor::floaterEdited(const QString& text) {
    if (!s_.editing) return;
    s_.floaterText = text;
    s_.floaterTyped = true;
}

void GraphicsEditor::storeTypedText() {
    const GraphCell cell = s_.openCell();
    const GraphTarget* t = targetOf(cell);
    // Text shown but not typed is never stored, so a value is not rewritten from its own displayed
    // text.
    if (!s_.editing || !s_.floaterTyped || !t) return;
    // A text that is no number leaves the value as it was.
    if (const auto v = typedValue(t->parameter, s_.floaterText, session_.format, minFrequency()))
        storeValue(cell, *s_.editing, *v, 0);
    showOpenValue();
}

void GraphicsEditor::commitOpenEdit() {
    if (!s_.editing) return;
    Busy busy(*this);
    // The cell is captured before closeEdit, so graphChanged names the graph the value belonged
    // to.
    const GraphCell cell = s_.openCell();
    storeTypedText();
    closeEdit();
    if (graphChanged) graphChanged(cell);
}

void GraphicsEditor::stepValue(bool up, bool shift, bool ctrl) {
    // A typed value is stored first, so the step starts from it; the record is read after that
    // store.
    storeTypedText();
    const GraphCell cell = s_.openCell();
    const GraphTarget* t = targetOf(cell);
    const SegmentRecord* r = recordOf(cell);
    if (!t || !r) return;
    const double value = storedValue(*r, *t, *s_.editing);
    storeValue(cell, *s_.editing,
               steppedValue(t->parameter, value, up, shift, ctrl, minFrequency()), 0);
}

// The open end takes the value of the neighbouring segment's line where the two meet.
void GraphicsEditor::joinNeighbour() {
    const GraphCell cell = s_.openCell();
    const GraphTarget* t = targetOf(cell);
    if (!t) return;
    // The end end takes the right neighbour's start and the start end the left neighbour's end; at
    // the outer columns there is no neighbour and nothing is stored.
    const bool end = *s_.editing == LineEnd::End;
    if (end ? cell.column >= s_.columns.lastColumn : cell.column <= 0) return;
    const SegmentRecord* neighbour = recordOf({cell.row, cell.column + (end ? 1 : -1)});
    if (!neighbour) return;
    const double value = storedValue(*neighbour, *t, end ? LineEnd::Start : LineEnd::End);
    // The neighbour's value passes the value rules like any other stored value.
    storeValue(cell, *s_.editing, limitValue(t->parameter, value, minFrequency()), 0);
}

void GraphicsEditor::keyPressed(GraphKey key, bool shift, bool ctrl) {
    if (key == GraphKey::Enter) {
        if (shift || ctrl) return;
        const QRectF rect = s_.geometry.cellRect(s_.openCell());
        // Enter acts as a left click EnterClickOffset pixels into the selected graph at its top,
        // going through press, so an open value is stored first.
        press(rect.topLeft() + QPointF(EnterClickOffset, 0), false);
        return;
    }
    if (!s_.editing) return;
    // "=" with Shift or Ctrl does nothing.
    if (key == GraphKey::Equal && (shift || ctrl)) return;
    Busy busy(*this);
    const GraphCell cell = s_.openCell();
    if (key == GraphKey::Equal)
        joinNeighbour();
    else
        stepValue(key == GraphKey::Up, shift, ctrl);
    showOpenValue();
    if (graphChanged) graphChanged(cell);
}

QString GraphicsEditor::toolTipAt(const QPointF& p) const {
    const auto cell = s_.geometry.cellAt(p);
    if (!cell) return {};
    const GraphTarget* t = targetOf(*cell);
    const SegmentRecord* r = recordOf(*cell);
    if (!t || !r) return {};
    // The cursor's half of the graph chooses the end described, except on the open graph, which
    // always describes its open end.
    LineEnd end = p.x() < s_.geometry.cellRect(*cell).center().x() ? LineEnd::Start : LineEnd::End;
    if (s_.editing && *cell == s_.openCell()) end = *s_.editing;
    return describeGraph(*r, *t, end, session_.format).text;
}

} // namespace quorvel
