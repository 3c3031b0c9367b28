// The graphics editor's widgets driven as a user drives them, on the offscreen platform: the
// painted grid with its floating box, the labels, time boxes and slider, the keys and the offset.

#include "GraphicsFixture.h"
#include "editor/ui/GraphCanvas.h"
#include "editor/ui/GraphicsEditorView.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Wraps the fixture's graphics editor in its real view and shows it at a fixed size. Tests then
// send mouse and key events to the canvas and look up child widgets by their object names.
class ViewFixture : public test::GraphicsFixture {
  public:
    explicit ViewFixture(int segments = 1, FieldCode parameter = FieldCode::Amplitude)
        : GraphicsFixture(segments, parameter), view(graphics, editor) {
        view.resize(900, 520);
        view.show();
        view.activateWindow();
        // Key clicks and focus checks need an active window; if it does not become active, a
        // failure is recorded and the test goes on.
        if (!QTest::qWaitForWindowActive(&view)) ADD_FAILURE() << "the view is not active";
    }

    // Searches all of the view's descendants by object name; if none is found, it records a
    // failure and returns null.
    template <class T = QWidget> T* find(const QString& name) {
        T* w = view.findChild<T*>(name);
        if (!w) ADD_FAILURE() << "no widget " << name.toStdString();
        return w;
    }
    GraphCanvas* canvas() { return view.canvas(); }
    QLineEdit* floater() { return canvas()->floater(); }

    void mouse(QEvent::Type type, const QPointF& p, Qt::MouseButton button = Qt::LeftButton,
               Qt::MouseButtons held = Qt::LeftButton) {
        // The event is built in canvas coordinates and sent straight to the canvas with sendEvent,
        // so it is handled before the call returns and never waits in the event queue.
        QMouseEvent e(type, p, canvas()->mapToGlobal(p), button, held, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &e);
    }
    // Presses on a line end, moves through the heights and lets go.
    void dragEnd(const GraphCell& cell, LineEnd end, const std::vector<double>& heights) {
        // `heights` must not be empty, because the release is placed at its last value.
        const QPointF start = endOf(cell, end);
        mouse(QEvent::MouseButtonPress, start);
        for (double y : heights)
            mouse(QEvent::MouseMove, {start.x(), y}, Qt::NoButton);
        mouse(QEvent::MouseButtonRelease, {start.x(), heights.back()}, Qt::LeftButton,
              Qt::NoButton);
    }
    void clickAt(const QPointF& p) {
        mouse(QEvent::MouseButtonPress, p);
        mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    QStringList labelTexts() {
        QStringList out;
        // Every column is listed, and a hidden label shows as "-", so the result always has
        // GraphColumns entries.
        for (int c = 0; c < GraphColumns; ++c) {
            auto* l = find<QLabel>("lblSegNum_" + QString::number(c));
            out << (l->isVisible() ? l->text() : QString("-"));
        }
        return out;
    }

    GraphicsEditorView view;
};

} // namespace

TEST(GraphicsView, RowsLabelsOptionsAndTimeBoxes) {
    ViewFixture f(3);
    // With the white channel enabled there are four rows; turning it off and entering again leaves
    // three.
    EXPECT_EQ(4u, f.shown().rows.size());
    f.session.whiteEnabled = false;
    f.graphics.enter();
    EXPECT_EQ(3u, f.shown().rows.size());
    // Three segments fill only the first three of the five columns, so the last two labels, the
    // fourth time box and the slider are hidden.
    EXPECT_EQ(QStringList({"1", "2", "3", "-", "-"}), f.labelTexts());
    EXPECT_FALSE(f.find("txtSegTime_3")->isVisible());
    EXPECT_EQ(QString(" 0:10.0"), f.find<QLineEdit>("txtSegTime_1")->text());
    EXPECT_FALSE(f.find("sldrGrafix")->isVisible());
    auto* current = f.find<QLabel>("lblSegNum_0");
    // The current segment's label is marked by painting its Window colour with the Highlight
    // colour.
    EXPECT_EQ(current->palette().color(QPalette::Highlight),
              current->palette().color(QPalette::Window));
    auto* amplitude = f.find<QRadioButton>("optDisp_1");
    EXPECT_EQ(QString("Amplitude"), amplitude->text());
    EXPECT_TRUE(amplitude->isChecked());

    QTest::mouseClick(f.find<QRadioButton>("optDisp_4"), Qt::LeftButton);
    // Choosing option 4 stores its index as the selected row and switches the first row to Phase.
    EXPECT_EQ(4, f.settings.selectedRow[1]);
    EXPECT_EQ(FieldCode::Phase, f.shown().rows[0].parameter);
    f.graphics.setDisplayMode(3);
    // Display mode 3 hides option 0.
    EXPECT_FALSE(f.find("optDisp_0")->isVisible());

    // The graphs grow with the editor.
    const double before = f.shown().geometry.cellRect({0, 0}).width();
    f.view.resize(1300, 700);
    EXPECT_GT(f.shown().geometry.cellRect({0, 0}).width(), before + 50);
    const QRect label = f.find("lblSegNum_2")->geometry();
    // The cell rectangle is in canvas coordinates, so shifting it by the canvas position puts it
    // in the coordinates the label's geometry uses; the label should then sit centred over its
    // column to within 2 pixels.
    const QRectF cell = f.shown().geometry.cellRect({0, 2}).translated(f.canvas()->pos());
    EXPECT_NEAR(cell.center().x(), label.center().x(), 2);
}

TEST(GraphicsView, DraggingALineEndAndUndoingIt) {
    ViewFixture f(3);
    const QByteArray original = f.workingBytes();
    const QRectF cell = f.shown().geometry.cellRect({0, 1});
    const ValueRange bytes{0, 255};
    // Cell {0, 1} is row 0 (red) in column 1, which is segment 2, and its end is amplitude index
    // 4. The drag passes through 150, and the value left after release is the last height, 200.
    f.dragEnd({0, 1}, LineEnd::End, {yForValue(cell, bytes, 150), yForValue(cell, bytes, 200)});
    EXPECT_EQ(200, f.record(2).amplitude[4]);
    ASSERT_TRUE(f.floater()->isVisible());
    EXPECT_EQ(QString("200"), f.floater()->text());
    EXPECT_LT(f.floater()->geometry().right(), cell.right()); // beside the end, inside
    EXPECT_TRUE(f.canvas()->hasFocus());

    // One undo removes the whole drag, not just its last step: the bytes match the originals, the
    // box closes, and the shown segment 2 is back at 24.
    f.editor.undo();
    EXPECT_EQ(original, f.workingBytes());
    EXPECT_FALSE(f.floater()->isVisible());
    EXPECT_EQ(24, f.shown().records[1]->amplitude[4]);
}

TEST(GraphicsView, TypedValuesAreLimitedByTheValueRules) {
    struct Case {
        int mode;
        FieldCode parameter;
        GraphCell cell;
        const char* typed;
        double stored;
    } cases[] = {
        {1, FieldCode::Frequency, {0, 0}, "80", 75}, // red start frequency
        {3, FieldCode::Pitch, {2, 0}, "700", 600},   // right start pitch
        {1, FieldCode::Amplitude, {1, 0}, "-5", 0},  // green start amplitude
        {3, FieldCode::Volume, {1, 0}, "12.5", 12},  // left start volume, halves to even
    };
    // Each case gets a fresh fixture, so no value or view from one case carries into the next.
    for (const auto& c : cases) {
        ViewFixture f(1, c.parameter);
        f.graphics.setDisplayMode(c.mode);
        // Clicking a start end selects it, and then typing on the canvas goes into the floating
        // box.
        f.clickAt(f.endOf(c.cell, LineEnd::Start));
        // Typed on the grid, the digits go into the floating box; Enter there stores them.
        QTest::keyClicks(f.canvas(), c.typed);
        EXPECT_EQ(QString(c.typed), f.floater()->text());
        QTest::keyClick(f.floater(), Qt::Key_Return);
        EXPECT_FALSE(f.floater()->isVisible()) << c.typed;
        const GraphTarget& t = f.shown().rows[c.cell.row];
        // The expected values show the limits: 80 Hz is capped at 75, a pitch of 700 at 600, -5 at
        // 0, and 12.5 becomes 12.
        EXPECT_DOUBLE_EQ(c.stored, storedValue(f.record(1), t, LineEnd::Start)) << c.typed;
    }
}

TEST(GraphicsView, ArrowKeysStepAndEqualsJoins) {
    ViewFixture f(3);
    SegmentRecord r = f.record(1);
    r.amplitude[0] = 100;
    f.files.working().write(1, r);
    f.graphics.enter();
    f.clickAt(f.endOf({0, 0}, LineEnd::Start));
    std::vector<int> seen;
    // With Shift, Up steps from 100 to 128, then 192, then stops at 255, and a plain Up at 255
    // stays at 255.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(f.canvas(), Qt::Key_Up, Qt::ShiftModifier);
        seen.push_back(f.record(1).amplitude[0]);
    }
    QTest::keyClick(f.canvas(), Qt::Key_Up);
    seen.push_back(f.record(1).amplitude[0]);
    EXPECT_EQ(std::vector<int>({128, 192, 255, 255}), seen);
    // Ctrl+Shift+Down from 255 lands on 240, and the floating box follows the stored value.
    QTest::keyClick(f.canvas(), Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(240, f.record(1).amplitude[0]);
    EXPECT_EQ(QString("240"), f.floater()->text());

    // "=" at column 0's start and at the last column's end does nothing.
    const QByteArray before = f.workingBytes();
    // Column 0's start has no segment before it, so "=" there has nothing to join; Return closes
    // the box before the next end is clicked.
    QTest::keyClick(f.canvas(), Qt::Key_Equal);
    QTest::keyClick(f.canvas(), Qt::Key_Return);
    f.clickAt(f.endOf({0, 2}, LineEnd::End));
    // Column 2 holds the last of three segments, so its end has no following start to join to.
    QTest::keyClick(f.canvas(), Qt::Key_Equal);
    EXPECT_EQ(before, f.workingBytes());
    // Elsewhere it joins the end of segment 2 to the start of segment 3.
    QTest::keyClick(f.canvas(), Qt::Key_Return);
    f.clickAt(f.endOf({0, 1}, LineEnd::End));
    QTest::keyClick(f.canvas(), Qt::Key_Equal);
    // "=" copies segment 3's start into segment 2's end, not the other way round.
    EXPECT_EQ(f.record(3).amplitude[0], f.record(2).amplitude[4]);
    QTest::keyClick(f.canvas(), Qt::Key_Return);
    EXPECT_FALSE(f.shown().editing);
}

TEST(GraphicsView, ADisabledGraphShowsWhyAndOpensNoBox) {
    ViewFixture f(1);
    // This turns off channel 2 (blue) in segment 1, the only segment, so every blue graph is
    // disabled.
    f.switchOff(1, 2);
    const QPointF end = f.endOf({2, 0}, LineEnd::Start);
    f.clickAt(end);
    EXPECT_FALSE(f.floater()->isVisible());
    EXPECT_EQ(QString("Blue channel is disabled"), QToolTip::text());
    // Hovering the disabled end gives the same reason that the click showed.
    QHelpEvent hover(QEvent::ToolTip, end.toPoint(), f.canvas()->mapToGlobal(end.toPoint()));
    QApplication::sendEvent(f.canvas(), &hover);
    EXPECT_EQ(QString("Blue channel is disabled"), QToolTip::text());
    const QPointF green = f.endOf({1, 0}, LineEnd::End);
    QHelpEvent hoverGreen(QEvent::ToolTip, green.toPoint(),
                          f.canvas()->mapToGlobal(green.toPoint()));
    QApplication::sendEvent(f.canvas(), &hoverGreen);
    // On an enabled end, the tooltip gives the final value as a percent instead.
    EXPECT_EQ(QString("Final Green amplitude = 6 %"), QToolTip::text());
}

TEST(GraphicsView, LabelsAndTheSliderChooseTheColumns) {
    ViewFixture f(10);
    auto* slider = f.find<QSlider>("sldrGrafix");
    ASSERT_TRUE(slider->isVisible());
    // With ten segments the slider appears, and its maximum is the segment count.
    EXPECT_EQ(10, slider->maximum());
    slider->setValue(5);
    // Slider value 5 centres segment 5 in the five columns (3 to 7); value 9 cannot be centred, so
    // the columns stop at the last segment (6 to 10).
    EXPECT_EQ(QStringList({"3", "4", "5", "6", "7"}), f.labelTexts());
    QTest::mouseClick(f.find<QLabel>("lblSegNum_0"), Qt::LeftButton);
    EXPECT_EQ(3, f.session.currentSegment);
    EXPECT_EQ(QStringList({"3", "4", "5", "6", "7"}), f.labelTexts());
    // Clicking a label makes its segment current without moving the columns, and the slider
    // follows the new current segment.
    EXPECT_EQ(3, slider->value());
    slider->setValue(9);
    EXPECT_EQ(QStringList({"6", "7", "8", "9", "10"}), f.labelTexts());
    // A click on a graph makes its column's segment current; the columns stay.
    f.clickAt(f.shown().geometry.cellRect({1, 4}).center());
    EXPECT_EQ(10, f.session.currentSegment);
    EXPECT_EQ(QStringList({"6", "7", "8", "9", "10"}), f.labelTexts());
}

TEST(GraphicsView, TheTimeSliderOpensAboveTheClickedTimeBox) {
    ViewFixture f(3);
    auto* box = f.find<QLineEdit>("txtSegTime_2");
    QTest::mouseClick(box, Qt::LeftButton);
    // Time box 2 belongs to column 2, so segment 3 becomes current.
    EXPECT_EQ(3, f.session.currentSegment);
    auto* panel = f.find<QFrame>("fraDeSlider");
    ASSERT_TRUE(panel->isVisible());
    EXPECT_LE(panel->geometry().bottom(), box->geometry().top());
    EXPECT_NEAR(panel->geometry().center().x(), box->geometry().center().x(), 2);
    EXPECT_EQ(QColor(255, 255, 128), box->palette().color(QPalette::Base));
    f.find<QSlider>("sldrAdj")->setValue(125);
    // The slider counts tenths of a second, so 125 is 12.5 seconds. The text goes both into the
    // box and into segment 3's record.
    EXPECT_EQ(QString("0:12.5 "), box->text());
    EXPECT_EQ(QString("0:12.5 "), f.record(3).segmentTime);
    f.clickAt(f.shown().geometry.cellRect({0, 0}).center()); // the grid closes the panel
    EXPECT_FALSE(panel->isVisible());
}

TEST(GraphicsView, TheOffsetShiftsTheGridAndIsKeptInTwips) {
    ViewFixture f(2);
    const QPoint before = f.canvas()->pos();
    QTest::mouseClick(f.find<QWidget>("cmdOffset"), Qt::LeftButton);
    // The dialog is window-modal and open without a loop of its own.
    auto* dialog = f.find<QDialog>("dlgGraphOffset");
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_EQ(QString("Graph offset"), dialog->windowTitle());
    dialog->findChild<QSpinBox*>("spnOffsetX")->setValue(30);
    dialog->findChild<QSpinBox*>("spnOffsetY")->setValue(999); // at most 150
    dialog->accept();
    // 30 pixels are stored as 450 twips, so the setting is in twips while the canvas moves in
    // pixels.
    EXPECT_EQ(450, f.settings.graphOffsetX);
    EXPECT_EQ(MaxGraphOffset * TwipsPerScreenPixel, f.settings.graphOffsetY);
    // Y was clamped to MaxGraphOffset pixels before being converted, and the canvas moves by the
    // clamped pixel offsets.
    EXPECT_EQ(before + QPoint(30, MaxGraphOffset), f.canvas()->pos());
}
