/*
 * Checks secondsOfTimeText on plain seconds and on minutes and hours forms. Leading spaces are
 * accepted. Fields of 60 or more, a fourth field, signs, exponents, commas, words and a trailing
 * colon all give no value.
 */
#include "preview/PlayTime.h"

#include <gtest/gtest.h>

using namespace quorvel;

TEST(PlayTime, ReadsSecondsAndTheSegmentAndSessionTimeForms) {
    struct Case {
        const char* text;
        std::optional<double> seconds;
    } cases[] = {
        {"75", 75},
        {"75.5", 75.5},
        {".5", 0.5},
        {"1:15.5", 75.5},
        {" 1:05.0", 65},
        {"0:01:15.5", 75.5},
        {"  1:00:00.0", 3600},
        {"2:00:00", 7200},
        {"", std::nullopt},
        {"1:60", std::nullopt},
        {"0:60:00.0", std::nullopt},
        {"1:2:3:4", std::nullopt},
        {"-5", std::nullopt},
        {"1:-5", std::nullopt},
        {"1e3", std::nullopt},
        {"1,5", std::nullopt},
        {"ten", std::nullopt},
        {"1:", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.seconds, secondsOfTimeText(c.text)) << c.text;
}
