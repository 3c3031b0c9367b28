#pragma once
// The graphics editor as the main window shows it (object name "fraGrafix"): the view's option
// buttons "optDisp_0".."optDisp_4", the segment-number labels "lblSegNum_0".."lblSegNum_4" over
// the five columns, the painted grid, the time boxes "txtSegTime_0".."txtSegTime_4" under them,
// the segment slider "sldrGrafix", the offset button "cmdOffset", and the time slider panel
// that opens above a time box. The widgets only mirror the editors' state.

#include "editor/GraphicsEditor.h"

#include <QWidget>
#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace quorvel {

class GraphCanvas;

class GraphicsEditorView : public QWidget {
    Q_OBJECT
  public:
    // Takes over the graphics editor's viewChanged and graphChanged callbacks.
    GraphicsEditorView(GraphicsEditor& editor, TextEditor& textEditor, QWidget* parent = nullptr);
    ~GraphicsEditorView() override;

    GraphCanvas* canvas() const { return canvas_; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

  public slots:
    // Mirrors the state into every widget.
    void refresh();
    // Asks for the grid's offset on the window (GraphOffsetX, GraphOffsetY) and applies it.
    void adjustOffset();

  signals:
    // The view shows the graphics editor's state anew.
    void refreshed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildTimeSliderPanel();
    void layoutGrid();
    void mirrorLabels();
    void mirrorTimeSlider();
    QPoint offset() const;
    int topRowHeight() const;
    int labelRowHeight() const;
    int timeRowHeight() const;

    GraphicsEditor& editor_;
    TextEditor& textEditor_;
    GraphicsState& state_;
    bool mirroring_ = false;

    QWidget* optionRow_ = nullptr;
    std::array<QRadioButton*, 5> options_{};
    QPushButton* offsetButton_ = nullptr;
    std::array<QLabel*, GraphColumns> labels_{};
    std::array<QLineEdit*, GraphColumns> timeBoxes_{};
    GraphCanvas* canvas_ = nullptr;
    QSlider* slider_ = nullptr;
    QFrame* timePanel_ = nullptr;
    QSlider* timeSlider_ = nullptr;
};

} // namespace quorvel
