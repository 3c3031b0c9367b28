/*
 * A view over the loop manager's LoopPanelRows: the row texts, count caption and slider value live
 * in the manager's state. showRows copies them into the widgets and readRows copies the widgets
 * back. Each action follows the pattern read, ask the manager, show. Moving the slider saves typed
 * edits, lets the manager shift the rows, and redisplays them. "Update" saves, runs the manager's
 * update (optionally wrapped by asOneChange), redisplays, and on success hides the panel and emits
 * loopsUpdated. openPanel has the manager reopen its table first; showRefreshed only redisplays.
 */
#include "compiler/ui/LoopingManagerPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// Names box k as name_k, stores k in "index", and keeps it narrow and right-aligned for numbers.
QLineEdit* rowBox(const QString& name, int k, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name + "_" + QString::number(k));
    box->setProperty("index", k);
    box->setMaximumWidth(48);
    box->setAlignment(Qt::AlignRight);
    return box;
}

} // namespace

LoopingManagerPanel::LoopingManagerPanel(SessionCompiler& compiler, QWidget* parent)
    : QGroupBox("Looping Manager", parent), compiler_(compiler) {
    setObjectName("fraMangLoops");
    auto* grid = new QGridLayout;
    const char* captions[] = {"Start", "Finish", "Times"};
    // Captions lblLM_1..lblLM_3 go in columns 1 to 3; column 0 holds the row numbers.
    for (int i = 1; i <= 3; ++i) {
        auto* caption = new QLabel(captions[i - 1], this);
        caption->setObjectName("lblLM_" + QString::number(i));
        grid->addWidget(caption, 0, i);
    }
    for (int k = 0; k < LoopRowsShown; ++k) {
        rowNumbers_[k] = rowBox("Text2", k, this);
        // The row-number column cannot be edited or focused, yet readRows still copies its text
        // back into the model.
        rowNumbers_[k]->setReadOnly(true);
        rowNumbers_[k]->setFocusPolicy(Qt::NoFocus);
        starts_[k] = rowBox("txtLMStrt", k, this);
        finishes_[k] = rowBox("txtLMFin", k, this);
        times_[k] = rowBox("txtLMTimes", k, this);
        grid->addWidget(rowNumbers_[k], k + 1, 0);
        grid->addWidget(starts_[k], k + 1, 1);
        grid->addWidget(finishes_[k], k + 1, 2);
        grid->addWidget(times_[k], k + 1, 3);
    }
    slider_ = new QSlider(Qt::Vertical, this);
    slider_->setObjectName("sldrLM");
    slider_->setRange(LoopSliderMin, LoopSliderMax);
    // With both inversions the minimum value is at the top, and wheel or arrow input moves in the
    // same direction as the rows.
    slider_->setInvertedAppearance(true); // first rows at the top
    slider_->setInvertedControls(true);
    // The slider spans all LoopRowsShown rows in column 4.
    grid->addWidget(slider_, 1, 4, LoopRowsShown, 1);

    count_ = new QLabel(compiler_.loopManager().state().rows.countCaption, this);
    count_->setObjectName("lblLM_0");
    auto* update = new QPushButton("Update", this);
    update->setObjectName("cmdLM");
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmndCanclLoop");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(update);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(count_);
    layout->addLayout(buttons);

    connect(slider_, &QSlider::valueChanged, this, &LoopingManagerPanel::sliderMoved);
    connect(update, &QPushButton::clicked, this, &LoopingManagerPanel::updateClicked);
    // Cancel only hides the panel. Edits in the boxes were never read back, so the next showRows
    // replaces them with the model's texts.
    connect(cancel, &QPushButton::clicked, this, &QWidget::hide);
    showRows();
    // Rows are filled before hiding, so the boxes hold the model's texts even before the first
    // open.
    hide(); // until "Loop Control" opens it
}

void LoopingManagerPanel::openPanel() {
    compiler_.loopManager().open();
    showRefreshed();
}

void LoopingManagerPanel::showRefreshed() {
    showRows();
    show();
    raise();
}

void LoopingManagerPanel::showRows() {
    const LoopPanelRows& rows = compiler_.loopManager().state().rows;
    for (int k = 0; k < LoopRowsShown; ++k) {
        rowNumbers_[k]->setText(rows.rowNumbers[k]);
        starts_[k]->setText(rows.starts[k]);
        finishes_[k]->setText(rows.finishes[k]);
        times_[k]->setText(rows.repeats[k]);
    }
    count_->setText(rows.countCaption);
    // Blocking the slider's signals keeps setValue from calling sliderMoved, which would read the
    // rows and shift them again.
    const QSignalBlocker block(slider_);
    slider_->setValue(rows.sliderValue);
}

void LoopingManagerPanel::readRows() {
    LoopPanelRows& rows = compiler_.loopManager().state().rows;
    for (int k = 0; k < LoopRowsShown; ++k) {
        rows.rowNumbers[k] = rowNumbers_[k]->text();
        rows.starts[k] = starts_[k]->text();
        rows.finishes[k] = finishes_[k]->text();
        rows.repeats[k] = times_[k]->text();
    }
    rows.sliderValue = slider_->value();
}

void LoopingManagerPanel::sliderMoved(int) {
    // Typed edits are saved into the model first, so the manager's row shift does not lose them.
    readRows();
    compiler_.loopManager().onRowSliderMoved();
    showRows();
}

void LoopingManagerPanel::updateClicked() {
    readRows();
    const auto update = [this] { return compiler_.loopManager().update(); };
    // Without asOneChange, update runs directly.
    const bool written = asOneChange ? asOneChange(update) : update();
    // Rows are redisplayed even on failure, so the panel shows whatever the manager left in them
    // and stays open.
    showRows();
    if (!written) return;
    hide();
    emit loopsUpdated();
}

} // namespace quorvel
