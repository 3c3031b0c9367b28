/*
 * Draws the graphics editor's grid of small line graphs, one row per parameter target and
 * GraphColumns columns of segments, and passes mouse and key input to the GraphicsEditor that owns
 * the state read here. The canvas gives the editor its grid area on each resize and full refresh,
 * then paints each cell from state_.geometry and the editor's endPoint. While a line end is open,
 * a floating line edit sits beside that end, takes typed digits and reports each edit through
 * floaterEdited. Undo and Redo pressed in that box are turned away from it so they reach the
 * session's history.
 */
#include "editor/ui/GraphCanvas.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace quorvel {

namespace {

constexpr int MinimumGraphWidth = 96;
constexpr int MinimumGraphHeight = 44;
constexpr int GraphGap = 6;
constexpr int EndMark = 4; // radius of the marks on the line ends
constexpr int ScalePadding = 8;

QColor lineColour(const GraphTarget& t) {
    // Sound lines use one colour for channel 0 and another for any other channel. LED channels are
    // masked with & 3, so the index never leaves the four-entry table.
    if (t.sound()) return t.channel == 0 ? QColor(125, 60, 175) : QColor(196, 106, 16);
    static const QColor channels[] = {QColor(205, 35, 35), QColor(25, 145, 55), QColor(35, 75, 215),
                                      QColor(100, 100, 100)};
    return channels[t.channel & 3];
}

QString scaleText(double v, const NumberFormat& fmt) {
    // Four significant digits in 'g' form keep short scale labels such as "0.002" and "600" as
    // written, and the point becomes the user's separator.
    QString t = QString::number(v, 'g', 4);
    t.replace('.', fmt.decimalSeparator);
    return t;
}

QFont smallFont(const QFont& base) {
    QFont f = base;
    f.setPointSizeF(base.pointSizeF() * 0.85);
    return f;
}

// Keys that type a number into the floating box.
bool typesNumber(const QString& text) {
    // Only a single typed character counts: a digit or one of . , - +. Keys that produce no text
    // or several characters are excluded.
    return text.size() == 1 && (text[0].isDigit() || QString(".,-+").contains(text[0]));
}

} // namespace

GraphCanvas::GraphCanvas(GraphicsEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor), state_(editor.state()), floater_(new QLineEdit(this)) {
    setObjectName("fraGraf");
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    // The canvas is marked opaque because paintEvent fills every rectangle it is asked to paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    floater_->setObjectName("txtFloater");
    floater_->setAlignment(Qt::AlignRight);
    // Wide enough for "0000.000" plus 14 px for the frame. placeFloater keeps this width.
    floater_->setFixedWidth(floater_->fontMetrics().horizontalAdvance("0000.000") + 14);
    floater_->hide();
    // The filter lets eventFilter see the box's keys before QLineEdit handles them.
    floater_->installEventFilter(this);
    connect(floater_, &QLineEdit::textEdited, this,
            [this](const QString& t) { editor_.floaterEdited(t); });
}

// The scale column holds the widest row name in the normal font, the wider of "0.002" and "600" in
// the small font, and three paddings of 8 px.
int GraphCanvas::scaleWidth() const {
    const QFontMetrics names(font());
    const QFontMetrics scales(smallFont(font()));
    int widest = 0;
    for (const GraphTarget& t : state_.rows)
        widest = std::max(widest, names.horizontalAdvance(rowName(state_.mode, t)));
    const int scale = std::max(scales.horizontalAdvance("0.002"), scales.horizontalAdvance("600"));
    return widest + scale + 3 * ScalePadding;
}

QSize GraphCanvas::minimumSizeHint() const {
    // Room is kept for at least three rows. With three rows the height is 3 * 44 + 2 * 6 + 2 =
    // 146.
    const int rows = std::max<int>(state_.rows.size(), 3);
    return {scaleWidth() + GraphColumns * MinimumGraphWidth + (GraphColumns - 1) * GraphGap + 2,
            rows * MinimumGraphHeight + (rows - 1) * GraphGap + 2};
}

QSize GraphCanvas::sizeHint() const {
    const QSize least = minimumSizeHint();
    // The preferred size adds 200 px of width and 30 px per row, with at least three rows, to the
    // minimum.
    return {least.width() + 5 * 40, least.height() + std::max<int>(state_.rows.size(), 3) * 30};
}

// The grid area starts after the scale column, leaves 1 px at the top and bottom, and is handed to
// the editor, which places the cells in it.
void GraphCanvas::updateGridArea() {
    // Room on the right for the end marks of the last column.
    editor_.setGridArea(QRectF(rect()).adjusted(scaleWidth(), 1, -(EndMark + 3), -1));
}

void GraphCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The grid area is updated first, and then the floater is placed against the new layout.
    updateGridArea();
    placeFloater();
}

QRect GraphCanvas::graphRect(const GraphCell& cell) const {
    // The cell is widened by 7 px on every side, so the held ring, which has a radius of 5.5 and a
    // 2 px pen, is repainted with it.
    const int m = EndMark + 3;
    return state_.geometry.cellRect(cell).toAlignedRect().adjusted(-m, -m, m, m);
}

void GraphCanvas::refreshGraph(const GraphCell& cell) {
    placeFloater();
    update(graphRect(cell));
}

void GraphCanvas::refreshAll() {
    updateGridArea();
    placeFloater();
    updateGeometry();
    update();
}

void GraphCanvas::placeFloater() {
    // When nothing is open the box hides. If it had the keyboard, focus goes back to the canvas so
    // the graph keys keep working.
    if (!state_.editing) {
        if (floater_->isVisible()) {
            const bool hadFocus = floater_->hasFocus();
            floater_->hide();
            if (hadFocus) setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    // The box takes the state's text only until the user types, so a refresh does not overwrite
    // what is being typed.
    if (!state_.floaterTyped && floater_->text() != state_.floaterText)
        floater_->setText(state_.floaterText);
    const QPointF end = editor_.endPoint(state_.openCell(), *state_.editing);
    const QSize size = floater_->sizeHint().expandedTo({floater_->width(), 0});
    const int gap = EndMark + 4;
    // Beside a start the box sits to the right of the point, and beside an end to its left. With
    // end.x = 300, a gap of 8 and a width of 80, x is 212. The clamps below then keep the box
    // inside the canvas.
    int x =
        state_.editing == LineEnd::Start ? int(end.x()) + gap : int(end.x()) - gap - size.width();
    int y = int(end.y()) - size.height() / 2;
    x = std::clamp(x, 0, std::max(0, width() - size.width()));
    y = std::clamp(y, 0, std::max(0, height() - size.height()));
    // The width stays fixed and only the height follows the box's size hint.
    floater_->setGeometry(x, y, floater_->width(), size.height());
    floater_->show();
    floater_->raise();
}

// --- Painting

void GraphCanvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), palette().color(QPalette::Window));
    p.setRenderHint(QPainter::Antialiasing);
    for (int row = 0; row < static_cast<int>(state_.rows.size()); ++row) {
        const QRectF rowRect = state_.geometry.cellRect({row, 0});
        // A row's scale is drawn only when the update rectangle reaches the strip to the left of
        // the grid area for that row.
        if (event->rect().intersects(QRect(0, int(rowRect.top()), int(state_.geometry.area.left()),
                                           int(rowRect.height()) + 1)))
            paintRowScale(p, row);
        for (int column = 0; column < GraphColumns; ++column)
            if (event->rect().intersects(graphRect({row, column}))) paintGraph(p, {row, column});
    }
}

void GraphCanvas::paintRowScale(QPainter& p, int row) {
    const GraphTarget& t = state_.rows[row];
    const QRectF cell = state_.geometry.cellRect({row, 0});
    const QRectF plot = plotRect(cell);
    // The margin runs from one padding after the left edge to one padding before the first cell.
    const QRectF margin(ScalePadding, cell.top(), cell.left() - 2 * ScalePadding, cell.height());
    p.setPen(lineColour(t).darker(120));
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(margin, Qt::AlignLeft | Qt::AlignVCenter, rowName(state_.mode, t));

    const ValueRange range = valueRange(t.parameter, editor_.session().minFrequency);
    const NumberFormat& fmt = editor_.session().format;
    p.setFont(smallFont(font()));
    p.setPen(palette().color(QPalette::WindowText));
    const int lineHeight = QFontMetrics(p.font()).height();
    // The range's maximum is labelled at the top of the plot and its minimum at the bottom, each
    // centred on that line.
    p.drawText(QRectF(margin.left(), plot.top() - lineHeight / 2.0, margin.width(), lineHeight),
               Qt::AlignRight | Qt::AlignVCenter, scaleText(range.maximum, fmt));
    p.drawText(QRectF(margin.left(), plot.bottom() - lineHeight / 2.0, margin.width(), lineHeight),
               Qt::AlignRight | Qt::AlignVCenter, scaleText(range.minimum, fmt));
    p.setPen(QPen(palette().color(QPalette::Mid), 1));
    // The bracket sits halfway into the padding before the first cell, with 3 px ticks at both
    // ends.
    const double tickX = cell.left() - ScalePadding / 2.0;
    p.drawLine(QPointF(tickX, plot.top()), QPointF(tickX, plot.bottom()));
    p.drawLine(QPointF(tickX - 3, plot.top()), QPointF(tickX, plot.top()));
    p.drawLine(QPointF(tickX - 3, plot.bottom()), QPointF(tickX, plot.bottom()));
}

void GraphCanvas::paintGraph(QPainter& p, const GraphCell& cell) {
    const QRectF rect = state_.geometry.cellRect(cell);
    const auto& record = state_.records[cell.column];
    if (!record) return; // a column without a segment stays empty
    const GraphTarget& t = state_.rows[cell.row];
    const QPalette& pal = palette();
    const bool current = editor_.segmentAt(cell.column) == editor_.session().currentSegment;
    const bool enabled = graphEnabled(*record, t);

    QColor fill = enabled ? pal.color(QPalette::Base)
                          : pal.color(QPalette::Disabled, QPalette::Window).darker(104);
    // The current segment's cell is filled once with the base colour, then the highlight colour is
    // painted over it with alpha 40, or 20 for a disabled graph.
    if (current) {
        QColor tint = pal.color(QPalette::Highlight);
        tint.setAlpha(enabled ? 40 : 20);
        p.fillRect(rect, fill);
        fill = tint;
    }
    p.fillRect(rect, fill);
    p.setPen(
        QPen(current ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid), current ? 2 : 1));
    // The half-pixel inset keeps a 1 px border on whole pixels under antialiasing.
    p.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));

    const QRectF plot = plotRect(rect);
    p.setPen(QPen(pal.color(QPalette::Midlight).darker(110), 1, Qt::DotLine));
    p.drawLine(QPointF(plot.left(), plot.center().y()), QPointF(plot.right(), plot.center().y()));

    const QPointF start = editor_.endPoint(cell, LineEnd::Start);
    const QPointF end = editor_.endPoint(cell, LineEnd::End);
    // A disabled graph gets a dashed line and its value text centred in the cell, and it has no
    // end marks.
    if (!enabled) {
        p.setPen(QPen(pal.color(QPalette::Disabled, QPalette::Text), 1.5, Qt::DashLine));
        p.drawLine(start, end);
        p.setPen(pal.color(QPalette::Disabled, QPalette::Text));
        p.setFont(smallFont(font()));
        p.drawText(rect, Qt::AlignCenter,
                   describeGraph(*record, t, LineEnd::Start, editor_.session().format).valueText);
        return;
    }
    const QColor colour = lineColour(t);
    p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(start, end);
    // Only the open cell can have a held end. Its held end is drawn as a hollow ring of radius
    // 5.5, and every other end as a filled dot of radius 3.
    const bool open = state_.editing && state_.openCell() == cell;
    for (LineEnd which : {LineEnd::Start, LineEnd::End}) {
        const QPointF at = which == LineEnd::Start ? start : end;
        const bool held = open && *state_.editing == which;
        p.setPen(QPen(held ? pal.color(QPalette::Highlight) : colour, held ? 2 : 1.2));
        p.setBrush(held ? QBrush(pal.color(QPalette::Base)) : QBrush(colour));
        p.drawEllipse(at, held ? EndMark + 1.5 : EndMark - 1.0,
                      held ? EndMark + 1.5 : EndMark - 1.0);
    }
    // The brush is reset so that later rectangles drawn with this painter are not filled.
    p.setBrush(Qt::NoBrush);
}

// --- Mouse and keys

void GraphCanvas::mousePressEvent(QMouseEvent* event) {
    // The grid takes the keyboard, so the arrow keys, Enter and "=" reach it.
    setFocus(Qt::MouseFocusReason);
    // Buttons other than left and right are ignored after focus has been taken. The editor is told
    // whether the press was a right click.
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    editor_.press(event->position(), event->button() == Qt::RightButton);
    // A click on a disabled graph shows the editor's tip at once, without waiting for hover.
    if (state_.disabledClicked)
        QToolTip::showText(event->globalPosition().toPoint(), state_.toolTip, this);
}

void GraphCanvas::mouseMoveEvent(QMouseEvent* event) {
    // Only a drag with the left button moves anything. Moves without a button, which mouse
    // tracking also delivers, are ignored.
    if (event->buttons() & Qt::LeftButton) editor_.dragTo(event->position());
}

void GraphCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) editor_.release();
}

// Returns true for the four keys it passes to the editor, so callers know the key has been
// consumed.
bool GraphCanvas::graphKey(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Up:
        editor_.keyPressed(GraphKey::Up, shift, ctrl);
        return true;
    case Qt::Key_Down:
        editor_.keyPressed(GraphKey::Down, shift, ctrl);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        editor_.keyPressed(GraphKey::Enter, shift, ctrl);
        return true;
    case Qt::Key_Equal:
        editor_.keyPressed(GraphKey::Equal, shift, ctrl);
        return true;
    default:
        return false;
    }
}

void GraphCanvas::keyPressEvent(QKeyEvent* event) {
    if (graphKey(event)) return;
    // Typing a number while a value is open goes into the floating box.
    if (state_.editing && typesNumber(event->text())) {
        if (!floater_->hasFocus()) {
            floater_->setFocus(Qt::OtherFocusReason);
            floater_->selectAll();
        }
        // Focus moves into the box and its text is selected before the key is forwarded, so the
        // first digit replaces the old value.
        QApplication::sendEvent(floater_, event);
        return;
    }
    // Other keys go to QWidget's handling.
    QWidget::keyPressEvent(event);
}

bool GraphCanvas::eventFilter(QObject* watched, QEvent* event) {
    // Undo and Redo act on the session, not on the box's own text, so the history and the open
    // value stay in step.
    if (watched == floater_ && event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)) {
            // Ignoring the override and consuming it stops QLineEdit from claiming the key as its
            // own undo, so the key goes on to the window's shortcuts. Ctrl+Y is checked separately
            // for platforms where Redo is bound to another key.
            event->ignore();
            return true;
        }
    }
    if (watched == floater_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Arrows and Enter pressed in the box act on the graph. "=" is left to the box. If that
        // key closed the open value, the canvas takes the keyboard back.
        if (key->key() != Qt::Key_Equal && graphKey(key)) {
            if (!state_.editing) setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool GraphCanvas::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The editor gives the tip for the hovered point. An empty tip hides any tip already
        // shown, and the event is consumed either way.
        const QString tip = editor_.toolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

} // namespace quorvel
