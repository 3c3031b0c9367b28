/*
 * Checks the text helpers behind numeric fields. cleanNumberText reduces typed text to digits and
 * one decimal separator. normalizeTimeText turns free time text into the seven-character m:ss.t
 * form, and timeTextToTenths and tenthsToTimeText convert between that form and tenths of a
 * second.
 */
#include "session/NumberText.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {
// The first member is the decimal separator written into the results.
const NumberFormat point{'.', ','};
const NumberFormat comma{',', '.'};
} // namespace

TEST(CleanNumberText, KeepsDigitsAndTheFirstSeparator) {
    // The sign, letters and spaces are dropped, and only the first separator stays. Under the
    // comma format, a dot before a comma is dropped, so 1.000,5 reads 1000,5, while a lone dot
    // becomes a comma. A separator with no digits gives empty text.
    struct Case {
        const char* in;
        NumberFormat fmt;
        const char* out;
    } cases[] = {
        {"1,5", point, "1.5"}, {"-20", point, "20"},       {"abc", point, ""},
        {"", point, ""},       {"12.5.3", point, "12.53"}, {" 7 Hz", point, "7"},
        {"1.5", comma, "1,5"}, {"1,5", comma, "1,5"},      {"1.000,5", comma, "1000,5"},
        {".", point, ""},      {".5", point, ".5"},        {"1,2,3", point, "1.23"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QString(c.out), cleanNumberText(c.in, c.fmt)) << c.in;
}

TEST(TimeNormalise, GivesTheSevenCharacterForm) {
    // A bare number counts as seconds, so 90 gives 1:30.0, and seconds over 59 carry into minutes,
    // so 0:75 gives 1:15.0. Most results are capped at 10:00.0. Empty, zero or unreadable text
    // gives 0:00.5. Tenths are cut, not rounded, as 1:5,25 shows. For 2,25:10, the 2.25 minutes
    // are 135 seconds, and adding 10 gives 2:25,0.
    struct Case {
        const char* in;
        NumberFormat fmt;
        const char* out;
    } cases[] = {
        {"90", point, " 1:30.0"},
        {"0:75", point, " 1:15.0"},
        {"12:00", point, "10:00.0"},
        {"0", point, " 0:00.5"},
        {"2:00", point, " 2:00.0"},
        {"1:5,25", comma, " 1:05,2"},
        {"10:75", point, "11:15.0"},
        {"", point, " 0:00.5"},
        {"3:", point, " 3:00.0"},
        {"0:00.1", point, " 0:00.1"},
        {"0:.5", point, " 0:00.5"},
        {"5.", point, " 0:05.0"},
        {"9:999", point, "10:00.0"},
        {"abc", point, " 0:00.5"},
        {"1:30.0 ", point, " 1:30.0"},
        {"10:00.0", point, "10:00.0"},
        {"0:10.0", point, " 0:10.0"},
        {"1234567890", point, "10:00.0"},
        // A fraction of a minute is the seconds it stands for.
        {"1.5:00", point, " 1:30.0"},
        {".5:00.0", point, " 0:30.0"},
        {"2,25:10", comma, " 2:25,0"},
        {"0.5:45", point, " 1:15.0"},
        {"9.99:59", point, "10:58.4"},
        {"05:03", point, " 5:03.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QString(c.out), normalizeTimeText(c.in, c.fmt)) << c.in;
}

TEST(TimeNormalise, TenthsRoundTrip) {
    // 900 tenths are 90 seconds. A trailing space does not stop the time text from parsing.
    EXPECT_EQ(900, timeTextToTenths(" 1:30.0", point));
    EXPECT_EQ(6000, timeTextToTenths("10:00,0", comma));
    EXPECT_EQ(2, timeTextToTenths("0:00.2 ", point));
    EXPECT_EQ(QString(" 1:05,2"), tenthsToTimeText(652, comma));
}
