/*
 * Sets up the graphics editor on the text editor's fixture, showing the colour view of one
 * parameter on a 524 by 324 grid area. It offers helpers that aim presses at a graph or just
 * inside one end of its line. Each helper drives the editor the way a press, drag or release
 * would.
 */
#include "GraphicsFixture.h"

namespace quorvel::test {

GraphicsFixture::GraphicsFixture(int segments, FieldCode parameter)
    : EditorFixture(segments),
      graphics(state.graphics, settings, session, files, editor, host, consistency) {
    settings.displayMode = 1;
    settings.selectedRow[1] = static_cast<int>(parameter);
    // Five graphs of 100 pixels across, with 6 between them.
    graphics.setGridArea(QRectF(0, 0, 5 * 100 + 4 * 6, 5 * 60 + 4 * 6));
    // The display mode, selected row and grid area are set before this call, so the first grid
    // shown already uses them.
    graphics.enter();
}

QPointF GraphicsFixture::endOf(const GraphCell& cell, LineEnd end, double dy) {
    const QPointF at = graphics.endPoint(cell, end);
    // Just inside the graph, where a user would aim.
    return {at.x() + (end == LineEnd::Start ? 2 : -2), at.y() + dy};
}

void GraphicsFixture::switchOff(int segment, int channel) {
    SegmentRecord r = record(segment);
    r.channelActive[channel] = 0;
    files.working().write(segment, r);
    // The grid is entered again so the rows reflect the record that was just rewritten.
    graphics.enter();
}

void GraphicsFixture::click(const QPointF& p, bool rightButton) {
    graphics.press(p, rightButton);
    graphics.release();
}

void GraphicsFixture::drag(const GraphCell& cell, LineEnd end, const std::vector<double>& heights) {
    const QPointF start = endOf(cell, end);
    // The press happens exactly at the line end, and each move keeps that x, so only the height
    // changes during the drag.
    graphics.press(start, false);
    for (double y : heights)
        graphics.dragTo({start.x(), y});
    graphics.release();
}

} // namespace quorvel::test
