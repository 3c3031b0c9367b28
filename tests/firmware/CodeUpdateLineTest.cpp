/*
 * Checks that eraseLine and programLine write the unit's frames as text numbers, exactly, and that
 * programLine accepts only 1 to 48 data bytes.
 */
#include "firmware/CodeUpdateLine.h"

#include "S19Text.h"

#include <gtest/gtest.h>

using namespace quorvel;

TEST(CodeUpdateLine, MatchesTheUnitsFramesByteForByte) {
    const std::vector<uint8_t> one{0x45};
    const std::vector<uint8_t> three{0x45, 0x12, 0xFF};
    EXPECT_EQ("163,52,7,16,0,0,238", eraseLine(0x1000));
    // With one data byte the length number is 8, and with three it is 10. The data numbers on the
    // line are not the plain bytes, which is why the lines are checked whole.
    EXPECT_EQ("163,54,8,85,1,123,1,54", programLine(0x1000, one));
    EXPECT_EQ("163,54,10,85,18,68,20,72,2,73", programLine(0x1000, three));
    EXPECT_EQ("163,52,7,238,0,1,204", eraseLine(0xEE00)); // a sum past 255 carries
}

TEST(CodeUpdateLine, AFullLineReadsBackAndOversizedOrEmptyDataGivesNoLine) {
    std::vector<uint8_t> data(48);
    for (int i = 0; i < 48; ++i)
        data[i] = static_cast<uint8_t>(255 - i * 5);
    // 48 bytes is the most a line holds, giving the length number 55, the top of the 8 to 55
    // range.
    const QByteArray line = programLine(0xEFD0, data);
    // Decoding undoes the scrambling, so the plain data must come back unchanged.
    const auto back = test::decodeLine(line);
    ASSERT_TRUE(back) << line.toStdString();
    EXPECT_EQ(54, back->command);
    EXPECT_EQ(0xEFD0, back->address);
    EXPECT_EQ(data, back->data);
    EXPECT_TRUE(line.startsWith("163,54,55,"));

    // A 49th byte or no data at all gives an empty line rather than a shortened or empty frame.
    data.push_back(0);
    EXPECT_TRUE(programLine(0x1000, data).isEmpty());
    EXPECT_TRUE(programLine(0x1000, {}).isEmpty());
}
