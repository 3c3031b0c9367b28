#pragma once
// The graphics editor over the text editor's fixture: a real working copy, the settings it
// keeps its views in, and a grid laid out on a canvas of known size, so that presses can be
// aimed at a graph or at one end of its line.

#include "EditorFixture.h"
#include "editor/GraphicsEditor.h"

namespace quorvel::test {

class GraphicsFixture : public EditorFixture {
  public:
    // `segments` distinct segments; the colour view of `parameter`; the graphics editor open.
    explicit GraphicsFixture(int segments = 1, FieldCode parameter = FieldCode::Amplitude);

    GraphicsState& shown() { return state.graphics; }
    // A point on a line end, moved by dy (down is positive).
    QPointF endOf(const GraphCell& cell, LineEnd end, double dy = 0);
    // Switches an LED channel off in one segment and shows the grid again.
    void switchOff(int segment, int channel);
    // A press and release at a point.
    void click(const QPointF& p, bool rightButton = false);
    // Takes hold of a line end, drags it through the heights given and lets go.
    void drag(const GraphCell& cell, LineEnd end, const std::vector<double>& heights);

    Settings settings = Settings::defaults(QString());
    GraphicsEditor graphics;
};

} // namespace quorvel::test
