#pragma once
// The graphics editor's logic: five segments side by side as ramp graphs of one view (colour,
// function or sound), edited by dragging a line end, by arrow-key steps, by typing into the
// floating box and by the "=" join. Every change goes through the text editor's record path, so
// both editors share one working copy, one set of limits and one undo history. The widgets only
// mirror GraphicsState and report presses, moves and keys in canvas coordinates.

#include "editor/GraphicsState.h"
#include "editor/TextEditor.h"
#include "session/Settings.h"

#include <functional>

namespace quorvel {

enum class GraphKey { Up, Down, Enter, Equal };

class GraphicsEditor {
  public:
    GraphicsEditor(GraphicsState& state, Settings& settings, SessionState& session,
                   WorkFiles& files, TextEditor& textEditor, Host& host,
                   ConsistencyState& consistency);
    ~GraphicsEditor();
    GraphicsEditor(const GraphicsEditor&) = delete;
    GraphicsEditor& operator=(const GraphicsEditor&) = delete;

    GraphicsState& state() { return s_; }
    const Settings& settings() const { return settings_; }
    const SessionState& session() const { return session_; }

    // Everything changed: columns, rows, labels, slider, time boxes.
    std::function<void()> viewChanged;
    // One graph changed (its line, or the floating box on it).
    std::function<void(const GraphCell&)> graphChanged;
    // The sound view was entered: the caption its option item takes.
    std::function<void(const QString&)> soundViewEntered;

    // --- Switching editors (GraphicsEditor.cpp)
    // Closes the segment-time panel and the Looping Manager, repairs an empty session, redraws.
    void enter();
    // Commits the open value and hands the current segment back to the text editor.
    void leave();

    // --- Views and navigation (GraphicsEditor.cpp)
    void setDisplayMode(int mode);
    void chooseOption(int index);
    void onSliderChanged(int value);
    void labelClicked(int column);
    void timeBoxPressed(int column, bool ctrl);
    // The segment a column shows; 0 for a column without one.
    int segmentAt(int column) const;
    // The canvas area the graphs lie in (set by the widget as it is laid out).
    void setGridArea(const QRectF& area);
    // The grid's offset on the window in pixels (kept in the settings in twips).
    QPoint graphOffset() const;
    void setGraphOffset(const QPoint& pixels);

    // --- Mouse and keys (GraphicsEdits.cpp)
    void press(const QPointF& p, bool rightButton);
    void dragTo(const QPointF& p);
    void release();
    void keyPressed(GraphKey key, bool shift, bool ctrl);
    void floaterEdited(const QString& text);
    // Stores what the floating box holds by the value rules and closes it.
    void commitOpenEdit();
    // Where a line end lies, for painting and for placing the floating box.
    QPointF endPoint(const GraphCell& cell, LineEnd end) const;
    // The description under a point: the open value, else the nearer end of the line.
    QString toolTipAt(const QPointF& p) const;

  private:
    // Marks an operation of the editor's own: the text editor's notices meanwhile are not
    // mirrored, the operation redraws once at its end.
    struct Busy {
        explicit Busy(GraphicsEditor& e) : editor(e) { ++editor.busy_; }
        ~Busy() { --editor.busy_; }
        GraphicsEditor& editor;
    };

    // Re-reads the rows and the records of the columns; `keptFirst` keeps the columns.
    void refresh(std::optional<int> keptFirst);
    // The text editor changed something: the grid follows, keeping its columns while the
    // current segment is still among them.
    void mirror();
    void selectColumn(int column, const QString& proc);
    void closeEdit();

    const GraphTarget* targetOf(const GraphCell& cell) const;
    const SegmentRecord* recordOf(const GraphCell& cell) const;
    void openEdit(const GraphCell& cell, LineEnd end, const QRectF& rect, double y);
    void moveEndTo(double y);
    bool storeValue(const GraphCell& cell, LineEnd end, double value, int mergeId);
    void storeTypedText();
    void stepValue(bool up, bool shift, bool ctrl);
    void joinNeighbour();
    void showOpenValue();
    float minFrequency() const { return session_.minFrequency; }

    GraphicsState& s_;
    Settings& settings_;
    SessionState& session_;
    WorkFiles& files_;
    TextEditor& text_;
    Host& host_;
    ConsistencyState& consistency_;
    int busy_ = 0;
};

} // namespace quorvel
