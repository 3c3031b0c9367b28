// The graphics editor's rules: the value rules of a typed value, the arrow-key steps, the
// descriptions its tool tips show, the rows of each view and the segments the columns show.

#include "editor/GraphLayout.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// The lowest frequency passed to the rules; the value rules take it as the frequency floor.
constexpr float MinFreq = 0.1f;
const NumberFormat Point;

GraphTarget led(FieldCode p, int channel) {
    return {p, channel};
}

} // namespace

TEST(GraphRules, TypedValuesAreLimitedByTheValueRules) {
    struct Case {
        FieldCode parameter;
        const char* typed;
        std::optional<double> stored;
    } cases[] = {
        {FieldCode::Frequency, "80", 75},
        {FieldCode::Frequency, "0.05", 0.1f},
        {FieldCode::Frequency, "", 0.1f},
        {FieldCode::Frequency, "12.5", 12.5},
        {FieldCode::Frequency, "2,5", 2.5}, // a lone group separator is the decimal separator
        {FieldCode::Pitch, "700", 600},
        {FieldCode::Pitch, "20", 60},
        {FieldCode::Pitch, "", 60},
        {FieldCode::Amplitude, "-5", 0},
        {FieldCode::Amplitude, "300", 255},
        {FieldCode::Amplitude, "", 0},
        {FieldCode::DutyCycle, "12.5", 12}, // halves to even
        {FieldCode::Phase, "13.5", 14},
        {FieldCode::Volume, " 77 ", 77},
        {FieldCode::DcOffset, "abc", std::nullopt}, // no number: nothing is stored
        {FieldCode::Frequency, "1..2", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto v = typedValue(c.parameter, c.typed, Point, MinFreq);
        // ASSERT stops the case on a mismatch, so the dereferences below only run when both sides
        // hold a value.
        ASSERT_EQ(c.stored.has_value(), v.has_value()) << c.typed;
        if (v) {
            EXPECT_DOUBLE_EQ(*c.stored, *v) << c.typed;
        }
    }
    const NumberFormat comma{',', '.'};
    // Under the comma format the comma is the decimal separator.
    EXPECT_DOUBLE_EQ(1.5, *typedValue(FieldCode::Frequency, "1,5", comma, MinFreq));
    // The frequency floor comes from the argument, so "0" commits as 0.002 here.
    EXPECT_FLOAT_EQ(0.002f, *typedValue(FieldCode::Frequency, "0", Point, 0.002f));
}

// Byte fields step 1, Ctrl 4, Shift+Ctrl 16 and Shift 64; pitch steps 10, 50 and 100 with Ctrl,
// Shift+Ctrl and Shift; frequency steps 0.1, 1, 5 and 10 in the same order. A value off the step's
// grid first moves to the neighbouring multiple, and every result is held within its limits.
TEST(GraphRules, ArrowStepsMoveToTheNeighbouringMultipleFirst) {
    struct Case {
        FieldCode parameter;
        double from;
        bool up, shift, ctrl;
        double to;
    } cases[] = {
        {FieldCode::Amplitude, 100, true, true, false, 128},  // Shift: the next multiple of 64
        {FieldCode::Amplitude, 128, true, true, false, 192},  // then a whole step
        {FieldCode::Amplitude, 192, true, true, false, 255},  // limited
        {FieldCode::Amplitude, 255, true, false, false, 255}, // Up at the top stays
        {FieldCode::Amplitude, 0, false, false, false, 0},    // Down at the bottom stays
        {FieldCode::Amplitude, 100, false, true, false, 64},  // down to the multiple below
        {FieldCode::DutyCycle, 30, true, false, true, 32},    // Ctrl: 4
        {FieldCode::Phase, 30, false, true, true, 16},        // Shift+Ctrl: 16
        {FieldCode::Volume, 7, true, false, false, 8},
        {FieldCode::Pitch, 175, true, true, false, 200}, // Shift: 100
        {FieldCode::Pitch, 200, true, true, false, 300},
        {FieldCode::Pitch, 175, false, false, true, 170}, // Ctrl: 10
        {FieldCode::Pitch, 590, true, true, true, 600},   // Shift+Ctrl: 50, limited
        {FieldCode::Pitch, 60, false, false, false, 60},
        {FieldCode::Frequency, 1.0f, true, false, false, 1.1}, // 0.1
        {FieldCode::Frequency, 1.25, true, false, false, 1.3},
        {FieldCode::Frequency, 1.1f, false, false, false, 1.0},
        {FieldCode::Frequency, 12, true, true, false, 20}, // Shift: 10
        {FieldCode::Frequency, 7.5, false, true, true, 5}, // Shift+Ctrl: 5
        {FieldCode::Frequency, 72, true, false, true, 73}, // Ctrl: 1
        {FieldCode::Frequency, 74, true, true, false, 75},
        {FieldCode::Frequency, 0.55, true, false, false, 0.65}, // below 1 Hz: no multiple first
        {FieldCode::Frequency, 0.1f, false, false, false, 0.1f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.to, steppedValue(c.parameter, c.from, c.up, c.shift, c.ctrl, MinFreq), 1e-5)
            << int(c.parameter) << " from " << c.from;
}

TEST(GraphRules, DescriptionsInDisplayUnits) {
    // Channels 0 to 3 are Red, Green, Blue and White. A target reads the slot equal to its channel
    // at the start and channel + 4 at the end.
    SegmentRecord r = defaultSegment('.', true);
    r.amplitude[0] = 100;
    r.dcOffset[5] = 0;
    r.dutyCycle[2] = 255;
    // 128 of 255 is 180.7 degrees, shown as 181.
    r.phase[7] = 128;
    r.frequency[1] = 12.5f;
    r.pitch[3] = 440;
    // Amplitude 100 of 255 is 39.2%, shown as 39 %.
    r.volume[0] = 51;
    struct Case {
        GraphTarget target;
        LineEnd end;
        const char* text;
    } cases[] = {
        {led(FieldCode::Amplitude, 0), LineEnd::Start, "Start Red amplitude = 39 %"},
        {led(FieldCode::DcOffset, 1), LineEnd::End, "Final Green DC offset = -25 %"},
        {led(FieldCode::DutyCycle, 2), LineEnd::Start, "Start Blue duty cycle = 100 %"},
        {led(FieldCode::Phase, 3), LineEnd::End, "Final White phase = 181 deg."},
        {led(FieldCode::Frequency, 1), LineEnd::Start, "Start Green frequency = 12.5 Hz"},
        {{FieldCode::Pitch, 1}, LineEnd::End, "Final Right sound frequncy = 440 Hz"},
        {{FieldCode::Volume, 0}, LineEnd::Start, "Start Left sound volume = 20 %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QString(c.text), describeGraph(r, c.target, c.end, Point).text);

    // A cleared channel flag replaces the whole description with a disabled text and marks it not
    // enabled.
    r.channelActive[2] = 0;
    const GraphDescription off = describeGraph(r, led(FieldCode::Phase, 2), LineEnd::End, Point);
    EXPECT_EQ(QString("Blue channel is disabled"), off.text);
    EXPECT_EQ(QString("disabled"), off.valueText);
    EXPECT_FALSE(off.enabled);
    // With sound off, the sound rows describe sound as disabled.
    r.soundActive = 0;
    EXPECT_EQ(QString("sound is disabled"),
              describeGraph(r, {FieldCode::Volume, 1}, LineEnd::Start, Point).text);
    // The raw value text carries no unit and uses the given decimal separator.
    EXPECT_EQ(QString("12,5"), rawValueText(r, led(FieldCode::Frequency, 1), LineEnd::Start,
                                            NumberFormat{',', '.'}));
}

TEST(GraphRules, RowsOfEachView) {
    // In the colour view, entry 1 picks the parameter shown for each channel; in the function view
    // entry 2 picks the channel.
    const std::array<int, 4> selected{0, 3, 1, 750};
    auto rows = gridRows(DisplayMode::Colour, selected, false);
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ((GraphTarget{FieldCode::DutyCycle, 2}), rows[2]);
    // The flag adds a fourth channel row to the colour view.
    EXPECT_EQ(4u, gridRows(DisplayMode::Colour, selected, true).size());

    rows = gridRows(DisplayMode::Function, selected, true);
    ASSERT_EQ(5u, rows.size());
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ((GraphTarget{static_cast<FieldCode>(row), 1}), rows[row]);

    rows = gridRows(DisplayMode::Sound, selected, true);
    const std::vector<GraphTarget> sound{{FieldCode::Pitch, 0},
                                         {FieldCode::Volume, 0},
                                         {FieldCode::Pitch, 1},
                                         {FieldCode::Volume, 1}};
    EXPECT_EQ(sound, rows);
    // Sound rows use slots 0 and 1 at the start and 2 and 3 at the end, so the right start is slot
    // 1 and the right end slot 3. A phase end on channel 2 reads slot 6.
    EXPECT_EQ(1, rows[2].slot(LineEnd::Start)); // right start
    EXPECT_EQ(3, rows[2].slot(LineEnd::End));   // right end
    EXPECT_EQ(6, GraphTarget({FieldCode::Phase, 2}).slot(LineEnd::End));

    // Out-of-range stored choices show something sensible.
    EXPECT_EQ(DisplayMode::Colour, displayModeOf(0));
    EXPECT_EQ(DisplayMode::Colour, displayModeOf(7));
    // An out-of-range parameter choice of 9 shows Phase. A channel choice of 100 without the flag
    // shows channel 2.
    EXPECT_EQ(FieldCode::Phase, gridRows(DisplayMode::Colour, {0, 9, 0, 0}, true)[0].parameter);
    EXPECT_EQ(2, gridRows(DisplayMode::Function, {0, 0, 100, 0}, false)[0].channel);
    EXPECT_EQ(QStringList({"Red", "Green", "Blue"}), viewOptions(DisplayMode::Function, false));
    // The sound view offers no options.
    EXPECT_TRUE(viewOptions(DisplayMode::Sound, true).isEmpty());
}

// With more segments than five the current one sits in the middle column, first = current - 2,
// held between 1 and count - 4. A kept first segment stays while the current one is among its
// five, and is itself held to the session's end: 8 segments with 6 kept start at 4.
TEST(GraphRules, ColumnsShowFiveSegmentsAroundTheCurrentOne) {
    struct Case {
        int count, current;
        std::optional<int> kept;
        int first, lastColumn;
        bool slider;
    } cases[] = {
        {1, 1, {}, 1, 0, false},
        {3, 2, {}, 1, 2, false},
        {5, 5, {}, 1, 4, false},
        {5, 3, 2, 1, 4, false}, // five or fewer: always from segment 1
        {6, 1, {}, 1, 4, true},
        {10, 5, {}, 3, 4, true}, // the current segment in the middle
                                 // column
        {10, 7, {}, 5, 4, true},
        {10, 8, {}, 6, 4, true}, // the session's end: the last five
        {10, 10, {}, 6, 4, true},
        {10, 2, {}, 1, 4, true}, // never before segment 1
        {10, 7, 3, 3, 4, true},  // a label click keeps the columns
        {10, 3, 3, 3, 4, true},
        {10, 9, 3, 6, 4, true}, // not in view any more: chosen again
        {8, 8, 6, 4, 4, true},  // kept columns stop at the session's end
        {250, 125, {}, 123, 4, true},
    };
    for (const auto& c : cases) {
        const ColumnChoice choice = chooseColumns(c.count, c.current, c.kept);
        EXPECT_EQ(c.first, choice.firstSegment) << c.count << "/" << c.current;
        EXPECT_EQ(c.lastColumn, choice.lastColumn) << c.count << "/" << c.current;
        EXPECT_EQ(c.slider, choice.sliderVisible) << c.count << "/" << c.current;
    }
}

TEST(GraphRules, ClicksFindTheGraphAndTheLineEndWithinReach) {
    // Five columns of 100 px with 10 px gaps make 540 px from x = 100, and two rows make 210 px.
    // Cell (1, 1) therefore starts at 100 + 110 = 210 and at y 110.
    GridGeometry g{QRectF(100, 0, 500 + 4 * 10, 200 + 10), 2, 10};
    EXPECT_EQ(QRectF(210, 110, 100, 100), g.cellRect({1, 1}));
    EXPECT_EQ((GraphCell{1, 1}), g.cellAt({250, 150}));
    // The grid's right edge at x 640 still falls in column 4.
    EXPECT_EQ((GraphCell{0, 4}), g.cellAt({640, 0}));
    EXPECT_FALSE(g.cellAt({205, 50})); // in the gap
    EXPECT_FALSE(g.cellAt({50, 50}));  // left of the grid
    // A cell's index is row * 5 + column: row 1, column 2 gives 7.
    EXPECT_EQ(7, (GraphCell{1, 2}).index());
    EXPECT_EQ((GraphCell{1, 2}), GraphCell::fromIndex(7));

    const QRectF cell = g.cellRect({0, 0});
    const ValueRange bytes{0, 255};
    const double startY = yForValue(cell, bytes, 255); // the top of the band
    const double endY = yForValue(cell, bytes, 0);     // the bottom
    EXPECT_DOUBLE_EQ(plotRect(cell).top(), startY);
    EXPECT_NEAR(255, valueForY(cell, bytes, startY), 1e-9);
    // A line end is within reach up to 20 px across from its side of the cell and 20 px from its
    // y; the start sits at the left edge and the end at the right.
    EXPECT_EQ(LineEnd::Start, endWithinReach(cell, startY, endY, {119, startY + 19}));
    EXPECT_EQ(LineEnd::End, endWithinReach(cell, startY, endY, {185, endY - 5}));
    EXPECT_FALSE(endWithinReach(cell, startY, endY, {121, startY}));      // 21 px across
    EXPECT_FALSE(endWithinReach(cell, startY, endY, {100, startY + 21})); // 21 px down
    EXPECT_EQ(QPoint(10, 4), graphOffsetPixels(150, 60));
    // Negative offsets are held at 0 and large ones at MaxGraphOffset.
    EXPECT_EQ(QPoint(0, MaxGraphOffset), graphOffsetPixels(-30, 99999));
}
