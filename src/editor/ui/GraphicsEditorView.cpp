/*
 * Shows the graphics editor in the main window: option buttons above, column labels and read-only
 * time boxes placed over and under a GraphCanvas, a segment slider below, and a floating
 * time-slider panel. The constructor builds the widgets and makes this view the editor's
 * viewChanged and graphChanged callbacks. refresh copies the editor's state into every widget and
 * then calls layoutGrid, which places everything from the graph offset and the canvas's cell
 * geometry. User input goes the other way: option clicks, slider releases, label and time-box
 * presses (caught by eventFilter) and the offset dialog call into GraphicsEditor or TextEditor.
 * While mirroring_ is set, signals raised by that copying are not passed back to the editors.
 */
#include "editor/ui/GraphicsEditorView.h"

#include "editor/ui/GraphCanvas.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>
#include <array>

namespace quorvel {

namespace {

// Vertical gap in pixels between the stacked rows; minimumSizeHint reserves five of them, and
// layoutGrid puts one above and one below the label row and one above and one below the time row.
constexpr int Spacing = 4;
// Fixed height of the floating time panel; mirrorTimeSlider puts its top this far above the time
// box, but never above y = 0.
constexpr int TimePanelHeight = 46;

QColor toColour(const Rgb& c) {
    return QColor(c.r, c.g, c.b);
}

// The label of the current segment in the highlight colour, the others in the button face.
void colourLabel(QLabel* label, bool current) {
    // Starts from the application palette for a label rather than the label's own palette, so a
    // label that was highlighted before goes back to the plain colours.
    QPalette pal = QApplication::palette(label);
    pal.setColor(QPalette::Window, pal.color(current ? QPalette::Highlight : QPalette::Button));
    pal.setColor(QPalette::WindowText,
                 pal.color(current ? QPalette::HighlightedText : QPalette::ButtonText));
    label->setPalette(pal);
    QFont f = label->font();
    f.setBold(current);
    label->setFont(f);
}

} // namespace

// Order matters: buildTimeSliderPanel must run before the first refresh, because refresh reaches
// layoutGrid and then mirrorTimeSlider, which uses timePanel_ and timeSlider_.
GraphicsEditorView::GraphicsEditorView(GraphicsEditor& editor, TextEditor& textEditor,
                                       QWidget* parent)
    : QWidget(parent), editor_(editor), textEditor_(textEditor), state_(editor.state()) {
    setObjectName("fraGrafix");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    optionRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(optionRow_);
    row->setContentsMargins(0, 0, 0, 0);
    // The click handler passes the button's index to chooseOption, but not while refresh is
    // mirroring state into the buttons.
    for (int i = 0; i < int(options_.size()); ++i) {
        options_[i] = new QRadioButton(optionRow_);
        options_[i]->setObjectName("optDisp_" + QString::number(i));
        connect(options_[i], &QRadioButton::clicked, this, [this, i] {
            if (!mirroring_) editor_.chooseOption(i);
        });
        row->addWidget(options_[i]);
    }
    row->addStretch(1);
    offsetButton_ = new QPushButton("Offset", optionRow_);
    offsetButton_->setObjectName("cmdOffset");
    connect(offsetButton_, &QPushButton::clicked, this, &GraphicsEditorView::adjustOffset);
    row->addWidget(offsetButton_);

    canvas_ = new GraphCanvas(editor_, this);
    // One label and one time box for each column. Both are event-filtered by this view, so
    // eventFilter handles their presses.
    for (int c = 0; c < GraphColumns; ++c) {
        labels_[c] = new QLabel(this);
        labels_[c]->setObjectName("lblSegNum_" + QString::number(c));
        labels_[c]->setAlignment(Qt::AlignCenter);
        labels_[c]->setAutoFillBackground(true);
        labels_[c]->setFrameShape(QFrame::Panel);
        labels_[c]->setCursor(Qt::PointingHandCursor);
        labels_[c]->installEventFilter(this);

        timeBoxes_[c] = new QLineEdit(this);
        timeBoxes_[c]->setObjectName("txtSegTime_" + QString::number(c));
        timeBoxes_[c]->setAlignment(Qt::AlignCenter);
        timeBoxes_[c]->setReadOnly(true);
        timeBoxes_[c]->setCursor(Qt::PointingHandCursor);
        timeBoxes_[c]->setToolTip("Segment time: click for the time slider, Ctrl+click for the "
                                  "time range");
        timeBoxes_[c]->installEventFilter(this);
    }
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName("sldrGrafix");
    // The minimum is 1, and refresh keeps the maximum at 1 or more, so the range is never empty.
    slider_->setMinimum(1);
    slider_->setTracking(false); // the grid follows when the user lets go
    // Tracking is off, so valueChanged fires on release. A value set by refresh also fires
    // valueChanged, and mirroring_ keeps that value from going back to the editor.
    connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        if (!mirroring_) editor_.onSliderChanged(v);
    });
    buildTimeSliderPanel();

    // Both lambdas capture this; the destructor clears them so the editor cannot call into a
    // destroyed view.
    editor_.viewChanged = [this] { refresh(); };
    editor_.graphChanged = [this](const GraphCell& cell) { canvas_->refreshGraph(cell); };
    refresh();
}

GraphicsEditorView::~GraphicsEditorView() {
    editor_.viewChanged = nullptr;
    editor_.graphChanged = nullptr;
}

// The panel starts hidden; mirrorTimeSlider alone shows, fills and places it. A user move goes to
// the text editor, not the graphics editor, unless it came from mirroring.
void GraphicsEditorView::buildTimeSliderPanel() {
    timePanel_ = new QFrame(this);
    timePanel_->setObjectName("fraDeSlider");
    timePanel_->setFrameShape(QFrame::StyledPanel);
    timePanel_->setAutoFillBackground(true);
    auto* h = new QHBoxLayout(timePanel_);
    h->setContentsMargins(6, 2, 6, 2);
    h->addWidget(new QLabel("Segment Time", timePanel_));
    timeSlider_ = new QSlider(Qt::Horizontal, timePanel_);
    timeSlider_->setObjectName("sldrAdj");
    timeSlider_->setTickPosition(QSlider::TicksBelow);
    connect(timeSlider_, &QSlider::valueChanged, this, [this](int v) {
        if (!mirroring_) textEditor_.onAdjustSliderMoved(v);
    });
    h->addWidget(timeSlider_, 1);
    timePanel_->hide();
}

QPoint GraphicsEditorView::offset() const {
    return editor_.graphOffset();
}

int GraphicsEditorView::topRowHeight() const {
    return optionRow_->sizeHint().height();
}

// Font height plus 8 px of padding; layoutGrid and minimumSizeHint both use this height for the
// label row.
int GraphicsEditorView::labelRowHeight() const {
    return labels_[0]->fontMetrics().height() + 8;
}

int GraphicsEditorView::timeRowHeight() const {
    return timeBoxes_[0]->sizeHint().height();
}

// Width is the larger of the option row and the horizontal offset plus the canvas width. Height
// stacks the top row, vertical offset, label row, canvas, time row, slider and five gaps. Example:
// top 24, offset y 0, labels 21, canvas 300, time 22, slider 20 gives 24 + 0 + 21 + 300 + 22 + 20
// + 20 = 407.
QSize GraphicsEditorView::minimumSizeHint() const {
    const QSize canvas = canvas_->minimumSizeHint();
    const QPoint off = offset();
    const int width = std::max(optionRow_->minimumSizeHint().width(), off.x() + canvas.width());
    const int height = topRowHeight() + off.y() + labelRowHeight() + canvas.height() +
                       timeRowHeight() + slider_->sizeHint().height() + 5 * Spacing;
    return {width, height};
}

// Adds only the canvas's growth over its own minimum, so any extra preferred space goes to the
// grid. Example: canvas minimum 400×300 and hint 600×400 add 200×100 to this view's minimum.
QSize GraphicsEditorView::sizeHint() const {
    const QSize least = minimumSizeHint();
    const QSize canvas = canvas_->sizeHint() - canvas_->minimumSizeHint();
    return least + canvas;
}

void GraphicsEditorView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutGrid();
}

// The grid, its labels, time boxes and slider, shifted by the offset; the labels and time boxes
// line up with the columns of the painted grid.
void GraphicsEditorView::layoutGrid() {
    // The canvas takes everything between the label row and the rows kept free at the bottom (time
    // boxes, slider and two gaps). Labels and time boxes then copy the x and width of each
    // column's row-0 cell, moved by the canvas position.
    optionRow_->setGeometry(0, 0, width(), topRowHeight());
    const QPoint off = offset();
    const int labelTop = topRowHeight() + Spacing + off.y();
    const int canvasTop = labelTop + labelRowHeight() + Spacing;
    const int sliderHeight = slider_->sizeHint().height();
    const int bottom = height() - timeRowHeight() - sliderHeight - 2 * Spacing;
    // Clamped at zero so a window smaller than the offset plus the fixed rows gets an empty
    // canvas, not a negative size.
    canvas_->setGeometry(off.x(), canvasTop, std::max(0, width() - off.x()),
                         std::max(0, bottom - canvasTop));
    canvas_->refreshAll();
    // geometry().bottom() is the canvas's last pixel row, so adding 1 gives the first row below
    // it.
    const int timeTop = canvas_->geometry().bottom() + 1 + Spacing;
    for (int c = 0; c < GraphColumns; ++c) {
        const QRect cell = state_.geometry.cellRect({0, c}).toRect().translated(canvas_->pos());
        labels_[c]->setGeometry(cell.left(), labelTop, cell.width(), labelRowHeight());
        timeBoxes_[c]->setGeometry(cell.left(), timeTop, cell.width(), timeRowHeight());
    }
    // The slider spans the grid area, not the whole canvas, so it lines up with the columns and
    // not with the scales at the left.
    const QRect grid = state_.geometry.area.toRect().translated(canvas_->pos());
    slider_->setGeometry(grid.left(), timeTop + timeRowHeight() + Spacing, grid.width(),
                         sliderHeight);
    // Runs last because it places the panel from the time boxes' new positions.
    mirrorTimeSlider();
}

void GraphicsEditorView::refresh() {
    // mirroring_ stays set through the whole copy, so setChecked, setValue and similar calls do
    // not echo back to the editors. The shared state_.redrawing flag is raised only while the
    // slider is being set.
    mirroring_ = true;
    const QStringList captions = viewOptions(state_.mode, editor_.session().whiteEnabled);
    const int selected = selectedViewOption(state_.mode, editor_.settings().selectedRow,
                                            editor_.session().whiteEnabled);
    // Buttons past the number of captions are hidden; captions.value gives an empty string for an
    // index out of range.
    for (int i = 0; i < int(options_.size()); ++i) {
        options_[i]->setVisible(i < captions.size());
        options_[i]->setText(captions.value(i));
        options_[i]->setChecked(i == selected);
    }
    mirrorLabels();
    slider_->setVisible(state_.columns.sliderVisible);
    state_.redrawing = true;
    // Ticks come every tenth of the range. Example: maximum 45 gives an interval of 4; any maximum
    // under 20 gives 1.
    slider_->setMaximum(std::max(1, state_.sliderMaximum));
    slider_->setTickInterval(std::max(1, state_.sliderMaximum / 10));
    slider_->setTickPosition(QSlider::TicksBelow);
    // The value is left alone while the user holds the handle, so it does not jump under the
    // mouse.
    if (!slider_->isSliderDown()) slider_->setValue(state_.sliderValue);
    state_.redrawing = false;
    // The size hints depend on the offset and the canvas, so the layout is told they may have
    // changed.
    updateGeometry();
    layoutGrid();
    mirroring_ = false;
    emit refreshed();
}

// segmentAt(c) ≤ 0 marks an empty column: its label and time box are hidden. A time box also needs
// a record to show. The current segment's label gets the highlight colours. A time box takes
// TimeSliderColour only in the text editor's slider time mode, with its time box highlighted, in
// state_.timeColumn; otherwise the application palette resets it.
void GraphicsEditorView::mirrorLabels() {
    const EditorState& text = textEditor_.state();
    for (int c = 0; c < GraphColumns; ++c) {
        const int n = editor_.segmentAt(c);
        const auto& record = state_.records[c];
        labels_[c]->setVisible(n > 0);
        timeBoxes_[c]->setVisible(n > 0 && record);
        labels_[c]->setText(n > 0 ? QString::number(n) : QString());
        colourLabel(labels_[c], n > 0 && n == editor_.session().currentSegment);
        if (record && timeBoxes_[c]->text() != record->segmentTime)
            timeBoxes_[c]->setText(record->segmentTime);
        const bool sliding =
            text.sliderTimeMode && text.timeBoxHighlighted && c == state_.timeColumn;
        QPalette pal = QApplication::palette(timeBoxes_[c]);
        if (sliding) pal.setColor(QPalette::Base, toColour(TimeSliderColour));
        timeBoxes_[c]->setPalette(pal);
    }
}

// The panel shows only when the graphics editor is active and the text editor's panel is visible
// in time mode. The old mirroring_ value is put back rather than cleared, because layoutGrid calls
// this inside refresh, whose guard must stay up.
void GraphicsEditorView::mirrorTimeSlider() {
    const SliderPanel& panel = textEditor_.state().sliderPanel;
    const bool shown = state_.active && panel.visible && textEditor_.state().sliderTimeMode;
    if (!shown) {
        timePanel_->hide();
        return;
    }
    const bool wasMirroring = mirroring_;
    mirroring_ = true;
    timeSlider_->setRange(panel.minimum, panel.maximum);
    timeSlider_->setTickInterval(panel.tickInterval);
    timeSlider_->setValue(panel.value);
    mirroring_ = wasMirroring;
    // Just above the time box that opened it, centred on it and kept inside the editor.
    const QRect box = timeBoxes_[std::clamp(state_.timeColumn, 0, GraphColumns - 1)]->geometry();
    const int panelWidth = std::min(std::max(box.width() + 120, 320), width());
    const int x =
        std::clamp(box.center().x() - panelWidth / 2, 0, std::max(0, width() - panelWidth));
    timePanel_->setGeometry(x, std::max(0, box.top() - TimePanelHeight), panelWidth,
                            TimePanelHeight);
    timePanel_->show();
    timePanel_->raise();
}

// Only mouse presses are taken. Labels respond to the left button only. Time boxes respond to any
// button, with a flag for Ctrl. Returning true keeps the press from the widget itself, so the
// read-only box does not start a selection.
bool GraphicsEditorView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        for (int c = 0; c < GraphColumns; ++c) {
            if (watched == labels_[c] && mouse->button() == Qt::LeftButton) {
                editor_.labelClicked(c);
                return true;
            }
            if (watched == timeBoxes_[c]) {
                editor_.timeBoxPressed(c, mouse->modifiers() & Qt::ControlModifier);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GraphicsEditorView::adjustOffset() {
    // Window-modal and without a loop of its own: the window goes on while it is open.
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName("dlgGraphOffset");
    dialog->setWindowTitle("Graph offset");
    auto* form = new QFormLayout(dialog);
    form->addRow(new QLabel("Shift the graphs on the window by:", dialog));
    const QPoint now = offset();
    std::array<QSpinBox*, 2> boxes{};
    const char* names[] = {"spnOffsetX", "spnOffsetY"};
    const char* captions[] = {"Across", "Down"};
    // Both spin boxes run from 0 to MaxGraphOffset and start at the current offset.
    for (int i = 0; i < 2; ++i) {
        boxes[i] = new QSpinBox(dialog);
        boxes[i]->setObjectName(names[i]);
        boxes[i]->setRange(0, MaxGraphOffset);
        boxes[i]->setSuffix(" px");
        boxes[i]->setValue(i == 0 ? now.x() : now.y());
        form->addRow(captions[i], boxes[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Cancel applies nothing; only accepted sets the offset, from both boxes together. The box
    // pointers are copied into the lambda and belong to the dialog.
    connect(dialog, &QDialog::accepted, this, [this, boxes] {
        editor_.setGraphOffset({boxes[0]->value(), boxes[1]->value()});
    });
    form->addRow(buttons);
    dialog->open();
}

} // namespace quorvel
