/*
 * Shows the text editor's grid. It makes itself the editor's viewChanged and runPopup callbacks
 * and copies TextEditor's state into boxes, combos, sliders and actions. Most input comes through
 * one eventFilter: widgets registered with watch map to a field and an index, and their focus
 * changes, clicks, double-clicks and tool-tip requests go to the editor. The segment slider, the
 * channel-frame captions and the two segment boxes have their own cases. refresh runs mirrorBoxes
 * and then mirrorNavigation under a mirroring_ flag, repeating when that copying asks for another
 * refresh. Whole segments are copied and pasted through the clipboard.
 */
#include "editor/ui/TextEditorGrid.h"

#include "editor/FieldCommit.h"
#include "editor/SliderMapping.h"
#include "editor/ui/SegmentPopupMenu.h"
#include "session/SegmentText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QSlider>
#include <QToolTip>

namespace quorvel {

namespace {

QColor toColour(const Rgb& c) {
    return QColor(c.r, c.g, c.b);
}

Qt::FocusReason focusReason(QEvent* event) {
    return static_cast<QFocusEvent*>(event)->reason();
}

// setText would move the caret to the end, so it is called only when the text differs; an
// unchanged box keeps its caret where the user left it.
void setTextKeepingCursor(QLineEdit* e, const QString& text) {
    if (e->text() != text) e->setText(text);
}

// Copied segments go onto the clipboard under this type and as plain text, so other programs
// take them as text and a paste knows them for segments.
const QString SegmentLinesMimeType = "application/x-quorvel-segment-lines";

// Segment data under the private type wins over plain text; an empty string comes back when the
// clipboard holds nothing.
QString clipboardText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return {};
    if (data->hasFormat(SegmentLinesMimeType))
        return QString::fromUtf8(data->data(SegmentLinesMimeType));
    return data->text();
}

bool hasShortcut(const QAction* action, const QKeySequence& pressed) {
    return action->shortcuts().contains(pressed);
}

// The pressed key and its modifiers, as a one-key sequence that can be compared with an action's
// shortcut list.
QKeySequence pressedKeys(QEvent* event) {
    return QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination());
}

} // namespace

TextEditorGrid::TextEditorGrid(TextEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor), state_(editor.state()) {
    setObjectName("TextEditorGrid");
    // The widgets must exist before the callbacks are set and the first refresh runs.
    buildGrid();
    editor_.viewChanged = [this] { refresh(); };
    editor_.runPopup = [this](const PopupMenuModel& m) { return runPopup(m); };
    refresh();
}

TextEditorGrid::~TextEditorGrid() {
    editor_.viewChanged = nullptr;
    editor_.runPopup = nullptr;
    // A box that loses the focus while the grid goes would still report its editing finished.
    for (QLineEdit* box : segmentBoxes_)
        box->disconnect(this);
}

void TextEditorGrid::showSegmentRowAndSound(bool shown) {
    // Hides the widget that holds the segment boxes, together with the sound frame.
    segmentBoxes_[0]->parentWidget()->setVisible(shown);
    soundFrame_->setVisible(shown);
}

void TextEditorGrid::commitPendingEdit() {
    editor_.commitPendingEdit();
}

void TextEditorGrid::setClosingDown(bool closing) {
    editor_.setClosingDown(closing);
}

void TextEditorGrid::watch(QWidget* w, FieldCode field, int index) {
    // Registering the same widget again replaces its field and index.
    boxes_.insert(w, BoxId{field, index});
    w->installEventFilter(this);
}

std::optional<PopupItem> TextEditorGrid::runPopup(const PopupMenuModel& model) {
    // A press on a segment-time box sets the anchor under that box. It is used once and cleared;
    // otherwise the menu opens at the mouse cursor.
    const QPoint at = popupAnchor_.isNull() ? QCursor::pos() : popupAnchor_;
    popupAnchor_ = QPoint();
    return popup_->exec(model, at);
}

bool TextEditorGrid::isEditorShortcut(QEvent* event) const {
    const QKeySequence pressed = pressedKeys(event);
    return hasShortcut(undoAction_, pressed) || hasShortcut(redoAction_, pressed);
}

bool TextEditorGrid::isSegmentClipboardKey(QObject* watched, QEvent* event) const {
    // A box keeps its own copy while text in it is selected, and its own paste of a value; the
    // keys copy and paste whole segments otherwise.
    const QKeySequence pressed = pressedKeys(event);
    if (hasShortcut(copySegmentsAction_, pressed)) {
        const auto* edit = qobject_cast<const QLineEdit*>(watched);
        return !edit || !edit->hasSelectedText();
    }
    // Paste is claimed only when the clipboard text starts with a segment line; otherwise the box
    // pastes it as a plain value.
    if (hasShortcut(pasteSegmentsAction_, pressed)) return startsWithSegmentLine(clipboardText());
    return false;
}

void TextEditorGrid::copySegments() {
    const QString text = editor_.copySegments();
    // An empty copy leaves the clipboard as it was. Otherwise the text goes on under both the
    // segment type and plain text.
    if (text.isEmpty()) return;
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    data->setData(SegmentLinesMimeType, text.toUtf8());
    QGuiApplication::clipboard()->setMimeData(data.release()); // the clipboard owns it
}

void TextEditorGrid::pasteSegments() {
    editor_.pasteSegments(clipboardText());
}

bool TextEditorGrid::eventFilter(QObject* watched, QEvent* event) {
    // Undo and redo act on the session even while a box has the keyboard: the box's own text
    // undo would leave the pending edit and the history out of step.
    if (event->type() == QEvent::ShortcutOverride &&
        (isEditorShortcut(event) || isSegmentClipboardKey(watched, event))) {
        // Ignoring the override lets the key reach the matching action's shortcut, not the focused
        // box. The same applies to the segment copy and paste keys.
        event->ignore();
        return true;
    }
    if (watched == segmentSlider_ && event->type() == QEvent::MouseButtonPress) {
        // Reports whether the right button was pressed. Returning false lets the slider handle the
        // press too.
        editor_.onSegmentSliderPressed(static_cast<QMouseEvent*>(event)->button() ==
                                       Qt::RightButton);
        return false;
    }
    // Only a left click in the caption band selects the whole channel, and it is consumed.
    // Example: a font 16 px high gives a band 20 px high; a click at y = 25 goes on to the frame.
    for (int c = 0; c < LedChannels; ++c)
        if (watched == channelFrames_[c] && event->type() == QEvent::MouseButtonPress) {
            // The caption stands in the band above the frame's first row.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const int band = channelFrames_[c]->fontMetrics().height() + 4;
            if (mouse->button() != Qt::LeftButton || mouse->position().y() > band) return false;
            editor_.highlightWholeChannel(c);
            return true;
        }
    for (int i = 0; i < 2; ++i)
        if (watched == segmentBoxes_[i] && event->type() == QEvent::MouseButtonPress) {
            // The activation is reported, and the press still reaches the box.
            editor_.activateSegmentBox(i);
            return false;
        }
    const auto it = boxes_.constFind(watched);
    // Widgets that were never watched go to the base filter.
    if (it == boxes_.constEnd()) return QWidget::eventFilter(watched, event);
    return boxEvent(*it, static_cast<QWidget*>(watched), event);
}

// Always returns false, so the box still gets every event after the editor hears of it.
bool TextEditorGrid::boxEvent(const BoxId& id, QWidget* w, QEvent* event) {
    switch (event->type()) {
    // Focus that goes to a pop-up or another window and comes back is not the user leaving
    // the box; a box that has the focus when the window is activated is being entered.
    case QEvent::FocusIn:
        if (focusReason(event) != Qt::PopupFocusReason) editor_.boxGotFocus(id.field, id.index);
        break;
    case QEvent::FocusOut:
        if (focusReason(event) != Qt::PopupFocusReason &&
            focusReason(event) != Qt::ActiveWindowFocusReason)
            editor_.boxLostFocus(id.field, id.index);
        break;
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A segment-time box answers any button: it sets the pop-up anchor at its lower left
        // corner and opens the time slider, Ctrl choosing the other mode. A phase box toggles on a
        // left click, and the rest report a left click.
        if (id.field == FieldCode::SegmentTime) {
            popupAnchor_ = w->mapToGlobal(QPoint(0, w->height()));
            editor_.openSegmentTimeSlider(mouse->modifiers() & Qt::ControlModifier);
        } else if (id.field == FieldCode::SoundModulationPhase) {
            if (mouse->button() == Qt::LeftButton) editor_.toggleModulationPhase(id.index);
        } else if (mouse->button() == Qt::LeftButton) {
            editor_.boxClicked(id.field, id.index);
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            editor_.boxDoubleClicked(id.field, id.index);
        break;
    case QEvent::MouseMove:
    // The tip is fetched fresh on each move, so it describes the current value when Qt shows it.
    case QEvent::ToolTip:
        w->setToolTip(editor_.toolTip(id.field, id.index));
        break;
    default:
        break;
    }
    return false;
}

// "Normal" is the application's base colour for this widget, not its present palette. The palette
// is left alone when it already shows the wanted colour.
void TextEditorGrid::setBoxColour(QWidget* w, bool highlighted, const Rgb& colour) {
    QPalette pal = w->palette();
    const QColor normal = QApplication::palette(w).color(QPalette::Base);
    const QColor wanted = highlighted ? toColour(colour) : normal;
    if (pal.color(QPalette::Base) == wanted) return;
    pal.setColor(QPalette::Base, wanted);
    w->setPalette(pal);
}

void TextEditorGrid::mirrorBoxes() {
    const SegmentView& view = state_.view;
    const SessionState& session = editor_.session();
    auto highlighted = [this](FieldCode f, int i) {
        return state_.highlightField == f && state_.highlightIndex == i;
    };
    // Five LED fields across LedSlots slots. A box is enabled by channelActive[slot % 4]; for
    // example, slot 5 follows channel 1. A box is highlighted when the state's field and index
    // both match.
    for (int f = 0; f < 5; ++f)
        for (int slot = 0; slot < LedSlots; ++slot) {
            QLineEdit* e = ledBoxes_[f][slot];
            const FieldCode field = static_cast<FieldCode>(f);
            setTextKeepingCursor(e, view.text(field, slot));
            e->setEnabled(view.channelActive[slot % 4]);
            setBoxColour(e, highlighted(field, slot), highlightColour(slot));
        }
    for (int c = 0; c < LedChannels; ++c) {
        waveformLists_[c]->setCurrentIndex(view.waveform[c]);
        waveformLists_[c]->setEnabled(view.channelActive[c]);
        setBoxColour(waveformLists_[c], highlighted(FieldCode::Waveform, c), highlightColour(c));
        channelSwitches_[c]->setChecked(view.channelActive[c]);
        for (QLabel* l : channelCaptions_[c])
            l->setEnabled(view.channelActive[c]);
        markChannelCaption(c, state_.highlightChannel == c);
    }
    // The fourth channel frame is shown only when the session has white enabled.
    channelFrames_[3]->setVisible(session.whiteEnabled);

    for (int slot = 0; slot < SoundSlots; ++slot) {
        for (FieldCode f : {FieldCode::Pitch, FieldCode::Volume}) {
            QLineEdit* e = box(f, slot);
            setTextKeepingCursor(e, view.text(f, slot));
            e->setEnabled(view.soundActive);
            setBoxColour(e, highlighted(f, slot), highlightColour(slot));
        }
    }
    for (int side = 0; side < SoundSides; ++side) {
        QComboBox* combo = modulationLists_[side];
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        // The list is rebuilt only when its entries differ, because clear also drops the current
        // index and edit text.
        if (items != view.modulationEntries) {
            combo->clear();
            combo->addItems(view.modulationEntries);
        }
        // A negative source leaves the selection as it is; the edit text is then matched to the
        // view's text.
        if (view.modulationSource[side] >= 0) combo->setCurrentIndex(view.modulationSource[side]);
        if (combo->currentText() != view.modulationText[side])
            combo->setEditText(view.modulationText[side]);
        combo->setEnabled(view.soundActive);
        setBoxColour(combo, highlighted(FieldCode::SoundModulation, side), highlightColour(side));
        setTextKeepingCursor(modulationPhaseBoxes_[side], view.modulationPhase[side]);
        modulationPhaseBoxes_[side]->setEnabled(view.soundActive);
        setBoxColour(modulationPhaseBoxes_[side],
                     highlighted(FieldCode::SoundModulationPhase, side), highlightColour(side));
    }
    soundSwitch_->setChecked(view.soundActive);
    for (QLabel* l : soundCaptions_)
        l->setEnabled(view.soundActive);

    setTextKeepingCursor(segmentTimeBox_, view.segmentTime);
    setBoxColour(segmentTimeBox_, state_.timeBoxHighlighted, TimeSliderColour);
}

// Copies the segment boxes, the segment slider, the adjust slider panel and the undo/redo actions.
// The active segment box takes ActiveSegmentBoxColour and the other the button face colour.
void TextEditorGrid::mirrorNavigation() {
    for (int i = 0; i < 2; ++i) {
        setTextKeepingCursor(segmentBoxes_[i], state_.segmentBoxTexts[i]);
        QPalette pal = segmentBoxes_[i]->palette();
        const QColor face = QApplication::palette(segmentBoxes_[i]).color(QPalette::Button);
        pal.setColor(QPalette::Base,
                     state_.activeSegmentBox == i ? toColour(ActiveSegmentBoxColour) : face);
        segmentBoxes_[i]->setPalette(pal);
    }
    const SegmentSlider& seg = state_.segmentSlider;
    segmentSlider_->setVisible(seg.visible);
    // segmentSliderBusy stays true only while the slider's range and value are set. The value is
    // skipped during a drag so the handle stays under the mouse.
    state_.segmentSliderBusy = true;
    segmentSlider_->setMaximum(std::max(1, seg.maximum));
    segmentSlider_->setTickInterval(seg.tickInterval);
    if (!segmentSlider_->isSliderDown()) segmentSlider_->setValue(seg.value);
    state_.segmentSliderBusy = false;
    segmentSlider_->setToolTip(seg.text);
    // While the handle is held, the tip is shown at the cursor so its text follows the drag.
    if (segmentSlider_->isSliderDown() && !seg.text.isEmpty())
        QToolTip::showText(QCursor::pos(), seg.text, segmentSlider_);

    const SliderPanel& panel = state_.sliderPanel;
    // sliderSetup is the same kind of guard for the adjust slider, held while its range and value
    // are set.
    state_.sliderSetup = true;
    adjustSlider_->setRange(panel.minimum, panel.maximum);
    adjustSlider_->setTickInterval(panel.tickInterval);
    adjustSlider_->setValue(panel.value);
    state_.sliderSetup = false;
    // The value being adjusted, described as its tool tip describes it.
    const QString described = editor_.toolTip(state_.sliderField, state_.sliderIndex);
    // Time mode reads "Segment Time". Otherwise the caption is the value's tool tip, or the field
    // name when the tip is empty.
    sliderCaption_->setText(state_.sliderTimeMode ? QString("Segment Time")
                            : described.isEmpty() ? fieldName(state_.sliderField)
                                                  : described);
    // The panel is placed before it is shown, so it never appears at its old position first.
    if (panel.visible) placeSliderPanel();
    sliderPanel_->setVisible(panel.visible);

    undoAction_->setEnabled(editor_.canUndo());
    redoAction_->setEnabled(editor_.canRedo());
    undoAction_->setStatusTip(editor_.history().undoText());
    redoAction_->setStatusTip(editor_.history().redoText());
}

void TextEditorGrid::placeSliderPanel() {
    const SliderPanel& panel = state_.sliderPanel;
    const int height = SliderPanelHeight;
    if (panel.placement == SliderPlacement::Time) {
        // In the navigation row, between the segment boxes and the time box it adjusts.
        const QRect lastBox(segmentBoxes_[1]->mapTo(this, QPoint(0, 0)), segmentBoxes_[1]->size());
        const QRect timeBox(segmentTimeBox_->mapTo(this, QPoint(0, 0)), segmentTimeBox_->size());
        // The slider needs at least 240 px between 12 px right of the last segment box and 110 px
        // left of the time box. Example: box right edge at 300 and time box at 700 give 312 to
        // 590, a 278 px panel.
        const int left = lastBox.right() + 12;
        const int right = timeBox.left() - 110;
        const int y =
            std::clamp(timeBox.center().y() - height / 2, 0, std::max(0, this->height() - height));
        if (right - left >= 240) {
            sliderPanel_->setGeometry(left, y, right - left, height);
        } else {
            // A narrow window: just above the time box.
            const int width = std::min(400, this->width());
            // Right-aligned with the time box, at most 400 px wide, and kept inside the grid.
            const int x =
                std::clamp(timeBox.right() - width, 0, std::max(0, this->width() - width));
            sliderPanel_->setGeometry(x, std::max(0, timeBox.top() - height - 2), width, height);
        }
        sliderPanel_->raise();
        return;
    }
    // Over the column of the value, just under its box (above it when there is no room below),
    // so the box stays in sight while the slider moves.
    QWidget* column = panel.placement == SliderPlacement::Sound
                          ? static_cast<QWidget*>(soundFrame_)
                          : channelFrames_[std::clamp(panel.column, 0, 3)];
    // A field with no box of its own falls back to its column for the vertical placement.
    QWidget* adjusted = box(state_.sliderField, state_.sliderIndex);
    if (!adjusted) adjusted = column;
    const QRect boxRect(adjusted->mapTo(this, QPoint(0, 0)), adjusted->size());
    // The panel is the column width plus 80, at least 400 and at most the grid width. It is
    // centred on the column, then clamped inside the grid.
    const int width = std::min(std::max(column->width() + 80, 400), this->width());
    int x = column->mapTo(this, QPoint(column->width() / 2, 0)).x() - width / 2;
    x = std::clamp(x, 0, std::max(0, this->width() - width));
    int y = boxRect.bottom() + 3;
    if (y + height > this->height()) y = std::max(0, boxRect.top() - height - 3);
    sliderPanel_->setGeometry(x, y, width, height);
    sliderPanel_->raise();
}

// Moves an open slider to match a value still being typed. In time mode only the segment-time box
// counts; its text is normalised, converted to tenths and clamped to the panel's range. Otherwise
// only the box being adjusted counts. Its text is committed into a scratch record the way a real
// commit would do it, and sliderForValue gives the matching position. A field with no such
// conversion changes nothing.
void TextEditorGrid::followTypedValue(FieldCode field, int index, const QString& text) {
    const SliderPanel& panel = state_.sliderPanel;
    if (!panel.visible) return;
    const SessionState& session = editor_.session();
    const NumberFormat& fmt = session.format;
    if (state_.sliderTimeMode) {
        if (field != FieldCode::SegmentTime) return;
        state_.sliderPanel.value = std::clamp(timeTextToTenths(normalizeTimeText(text, fmt), fmt),
                                              panel.minimum, panel.maximum);
        refresh();
        return;
    }
    if (field != state_.sliderField || index != state_.sliderIndex) return;
    SegmentRecord typed;
    if (field == FieldCode::Frequency)
        typed.frequency[index] =
            commitFrequencyText(text, fmt, session.fineFrequency, session.minFrequency);
    else if (field == FieldCode::Pitch)
        typed.pitch[index] = static_cast<float>(commitPitchText(text, fmt));
    else if (uint8_t* slot = byteSlot(field, index, typed))
        *slot = commitByteText(text, fmt);
    else
        return;
    state_.sliderPanel.value = sliderForValue(field, index, typed).value;
    refresh();
}

void TextEditorGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The panel's position depends on widget positions, so it is recomputed on every resize while
    // it is open.
    if (state_.sliderPanel.visible) placeSliderPanel();
}

void TextEditorGrid::refresh() {
    // Mirroring can move the focus (a box being disabled), which reaches the editor and asks
    // for another refresh; that one runs right after this pass.
    if (mirroring_) {
        refreshAgain_ = true;
        return;
    }
    // At most three passes: a request raised during the third is dropped, and refreshed is still
    // emitted once.
    for (int pass = 0; pass < 3; ++pass) {
        refreshAgain_ = false;
        mirroring_ = true;
        mirrorBoxes();
        mirrorNavigation();
        mirroring_ = false;
        if (!refreshAgain_) break;
    }
    emit refreshed();
}

} // namespace quorvel
