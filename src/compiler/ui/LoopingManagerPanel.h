#pragma once
// The Looping Manager panel: eight rows of the loop table with a row slider, the
// count label and the "Update" and "Cancel" buttons.
//
// Object names: the panel is "fraMangLoops"; the boxes of row k (0..7) are "Text2_k",
// "txtLMStrt_k", "txtLMFin_k" and "txtLMTimes_k" and carry the dynamic property "index" = k;
// the labels are "lblLM_0" (count) and "lblLM_1".."lblLM_3" (column captions); the slider is
// "sldrLM", the buttons "cmdLM" and "cmndCanclLoop".

#include "compiler/Compiler.h"

#include <QGroupBox>
#include <array>

class QLabel;
class QLineEdit;
class QSlider;

namespace quorvel {

class LoopingManagerPanel : public QGroupBox {
    Q_OBJECT
  public:
    LoopingManagerPanel(SessionCompiler& compiler, QWidget* parent = nullptr);

  public slots:
    // "Loop Control" (Ctrl+L) and a click on the "Looping" indicator: reload and show.
    void openPanel();
    // Shows the panel with the rows as the compiler last refreshed them (after a refused
    // session time: wire SessionCompiler::showLoopManager here).
    void showRefreshed();
    // Puts the rows the table model holds into the boxes.
    void showRows();

  public:
    // Runs "Update"'s writing of the records; the window makes it one step of the editor's undo
    // history. Unset, the update runs as it is.
    std::function<bool(const std::function<bool()>&)> asOneChange;

  signals:
    // "Update" wrote the loops to the records and closed the panel; the session time and the
    // compiled session are to be brought up to date.
    void loopsUpdated();

  private:
    void readRows();
    void sliderMoved(int value);
    void updateClicked();

    SessionCompiler& compiler_;
    std::array<QLineEdit*, LoopRowsShown> rowNumbers_{};
    std::array<QLineEdit*, LoopRowsShown> starts_{};
    std::array<QLineEdit*, LoopRowsShown> finishes_{};
    std::array<QLineEdit*, LoopRowsShown> times_{};
    QLabel* count_ = nullptr;
    QSlider* slider_ = nullptr;
};

} // namespace quorvel
