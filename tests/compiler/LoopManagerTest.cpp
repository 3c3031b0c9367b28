/*
 * Exercises LoopManager without widgets: LoopBench writes plain records to a working file, marks
 * the given loops on them and opens the manager, whose eight visible rows live as strings in
 * state.rows. Tests type into those rows, scroll with onRowSliderMoved, call update() and read
 * back which records carry the loop-start bit. The loop table holds rows beyond those on show, so
 * typed rows outlive scrolling until open() reloads from the records alone.
 */
#include "compiler/LoopManager.h"

#include "CompilerTestSupport.h"
#include "platform/ScriptedHost.h"
#include "support/TempAppFolder.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// The manager takes every other member by reference, so they are declared before it; top is set to
// the segment count before open() is called.
struct LoopBench {
    test::TempAppFolder dir;
    RecordFile working;
    int top = 0;
    LoopTable table;
    LoopManagerState state;
    ScriptedHost host;
    LoopManager manager{state, table, working, top, host};

    // `loops`: {start, repeat, length} stored in the records.
    LoopBench(int segments, std::initializer_list<std::array<int, 3>> loops) {
        // Records are numbered from 1; each loop overwrites the plain record at its start segment.
        working.open(dir.file("temp.QVq"));
        top = segments;
        for (int n = 1; n <= segments; ++n)
            working.write(n, test::plainSegment(n));
        for (const auto& [start, repeat, length] : loops)
            working.write(start, test::withLoop(test::plainSegment(start), repeat, length));
        manager.open();
    }
    // Types one visible row (k 0..7): start, finish, times.
    void type(int k, const QString& start, const QString& fin, const QString& times) {
        state.rows.starts[k] = start;
        state.rows.finishes[k] = fin;
        state.rows.repeats[k] = times;
    }
    // The loops the records hold now, as {start, repeat, length}.
    std::vector<std::array<int, 3>> storedLoops() const {
        std::vector<std::array<int, 3>> out;
        for (int n = 1; n <= top; ++n) {
            const auto r = working.read(n);
            if (r->loopStarts()) out.push_back({n, r->loopRepeat, r->loopLength});
        }
        return out;
    }
};

using Loops = std::vector<std::array<int, 3>>;

} // namespace

// Rows are numbered 1 to 8 even with three segments; finish is start + length - 1, so {2, 3, 4}
// shows 2 to 5. Here table.start[0] equals the loop count, with loops held from index 1.
TEST(LoopManager, RefreshShowsTheLoopsAndCountsThem) {
    LoopBench none(3, {});
    EXPECT_EQ(QString("< 0 > loops detected."), none.state.rows.countCaption);
    EXPECT_EQ(QString("1"), none.state.rows.rowNumbers[0]);
    EXPECT_EQ(QString("8"), none.state.rows.rowNumbers[7]);
    EXPECT_EQ(QString(), none.state.rows.starts[0]);

    LoopBench one(6, {{2, 3, 4}});
    EXPECT_EQ(QString("< 1 > loop detected."), one.state.rows.countCaption);
    EXPECT_EQ(QString("2"), one.state.rows.starts[0]);
    EXPECT_EQ(QString("5"), one.state.rows.finishes[0]);
    EXPECT_EQ(QString("3"), one.state.rows.repeats[0]);
    EXPECT_EQ(1, one.state.loopCount);

    LoopBench three(9, {{1, 1, 1}, {4, 1, 1}, {7, 2, 3}});
    EXPECT_EQ(QString("< 3 > loops detected."), three.state.rows.countCaption);
    EXPECT_EQ(3, three.table.start[0]);
}

// Slider 9 puts row 6 on top. Row 0's typed values are dropped because loop 1 is reloaded from its
// record, while row 1's new entry stays in the table as index 2.
TEST(LoopManager, ScrollingReloadsTheRowsFromTheRecords) {
    LoopBench b(12, {{2, 3, 4}});
    b.type(0, "5", "6", "7");  // not applied with Update
    b.type(1, "9", "10", "2"); // a new row beyond the loops found
    b.state.rows.sliderValue = 9;
    b.manager.onRowSliderMoved();
    EXPECT_EQ(QString("6"), b.state.rows.rowNumbers[0]);
    EXPECT_EQ(2, b.table.start[1]); // reloaded
    EXPECT_EQ(9, b.table.start[2]); // kept while the panel is open
    EXPECT_EQ(QString(), b.state.rows.starts[0]);
    b.state.rows.sliderValue = 28;
    b.manager.onRowSliderMoved();
    EXPECT_EQ(QString("25"), b.state.rows.rowNumbers[0]);
    EXPECT_EQ(QString("32"), b.state.rows.rowNumbers[7]);

    // Opening the panel again starts from the records alone.
    b.manager.open();
    EXPECT_EQ(0, b.table.start[2]);
}

// In every case row 0 is typed over, replacing the stored loop at 7. Starts of 0 or below drop the
// row, repeats clamp to 1..32, starts and finishes clamp to 1..10, a finish before the start gives
// length 1, and decimals round: 2.6 becomes 3, 1.5 becomes 2.
TEST(LoopManager, UpdateClampsPacksSortsAndWritesBack) {
    struct Case {
        const char* what;
        std::vector<std::array<QString, 3>> rows; // typed into rows 1..8
        Loops stored;
    } cases[] = {
        {"rows 1 and 3, row 2 empty",
         {{"2", "3", "1"}, {"", "", ""}, {"6", "6", "2"}},
         {{2, 1, 2}, {6, 2, 1}}},
        {"start 0 drops the row", {{"0", "4", "2"}, {"5", "7", "3"}}, {{5, 3, 3}}},
        {"sorted by start", {{"8", "9", "1"}, {"1", "2", "1"}}, {{1, 1, 2}, {8, 1, 2}}},
        {"finish past the end", {{"9", "30", "2"}}, {{9, 2, 2}}},
        {"finish before the start", {{"4", "2", "2"}}, {{4, 2, 1}}},
        {"start past the end", {{"15", "15", "2"}}, {{10, 2, 1}}},
        {"repeat counts 0 and 40", {{"1", "1", "0"}, {"3", "3", "40"}}, {{1, 1, 1}, {3, 32, 1}}},
        {"rounded and signed", {{"2.6", "-4", "1.5"}, {"-2", "5", "1"}}, {{3, 2, 1}}},
    };
    for (const auto& c : cases) {
        LoopBench b(10, {{7, 5, 2}});
        for (size_t k = 0; k < c.rows.size(); ++k)
            b.type(int(k), c.rows[k][0], c.rows[k][1], c.rows[k][2]);
        EXPECT_TRUE(b.manager.update()) << c.what;
        EXPECT_EQ(c.stored, b.storedLoops()) << c.what;
        EXPECT_TRUE(b.host.messages.empty()) << c.what;
    }
}

// 3 to 50 would be 48 segments and is cut to 33; clearing the row then removes only the loop-start
// bit, leaving length 33 on record 3.
TEST(LoopManager, LongLoopIsCutToThirtyThreeSegments) {
    LoopBench b(60, {});
    b.type(0, "3", "50", "1");
    ASSERT_TRUE(b.manager.update());
    EXPECT_EQ((Loops{{3, 1, 33}}), b.storedLoops());
    // A segment losing its loop keeps its loop fields; only the bit goes.
    b.manager.open();
    b.type(0, "", "", "");
    ASSERT_TRUE(b.manager.update());
    EXPECT_TRUE(b.storedLoops().empty());
    EXPECT_EQ(33, b.working.read(3)->loopLength);
}

TEST(LoopManager, DuplicateStartsAreRefusedWithTheRowsAfterPacking) {
    LoopBench b(10, {{4, 2, 2}});
    b.type(0, "", "", "");
    b.type(1, "3", "4", "1");
    b.type(2, "", "", "");
    b.type(3, "3", "5", "1");
    EXPECT_FALSE(b.manager.update());
    ASSERT_EQ(1, b.host.messages.size());
    EXPECT_EQ(QString("Loops must start on different segments.\n"
                      "Loop enteries on line 1 and line 2 start on the same segment.\n"
                      "Please change the value of one of the enteries."),
              b.host.messages[0].text);
    EXPECT_EQ(QString(), b.host.messages[0].title);
    EXPECT_EQ((Loops{{4, 2, 2}}), b.storedLoops()); // nothing written
}

// Row r gets start 33 - r, repeat r and length 1, so starts descend; expected is built by
// inserting at the front, so it ascends as update must sort them.
TEST(LoopManager, AllThirtyTwoRowsAreSortedAndWritten) {
    LoopBench b(40, {});
    Loops expected;
    for (int row = 1; row <= 32; ++row) {
        const int start = 33 - row; // typed in descending order
        b.table.start[row] = start;
        b.table.finish[row] = start;
        b.table.repeats[row] = row;
        expected.insert(expected.begin(), {start, row, 1});
    }
    b.manager.refreshLoopTable(); // rows 9..32 were typed and scrolled away, 1..8 are on show
    ASSERT_TRUE(b.manager.update());
    EXPECT_EQ(expected, b.storedLoops());
    b.manager.open();
    EXPECT_EQ(QString("< 32 > loops detected."), b.state.rows.countCaption);
}
