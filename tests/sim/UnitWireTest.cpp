#include "UnitTestHarness.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

TEST(UnitWire, BuildsBothFrameShapes) {
    EXPECT_EQ(unitwire::commandFrame(0x33, bytes({0x20})),
              bytes({0xA3, 0x33, 0x06, 0x20, 0x00, 0xFC}));
    // The unit's length byte counts the bytes before the checksum: a status report is 6 bytes, L
    // = 4.
    EXPECT_EQ(unitwire::statusFrame(0xA1), bytes({0xA3, 0x40, 0x04, 0xA1, 0x01, 0x88}));
}

TEST(UnitWire, CodeFramesAreScrambledOverThePlainChecksum) {
    // One byte 0x45 at 0x1000, and three bytes 45 12 FF at 0x1000, as the code-update file has
    // them.
    const QByteArray one = bytes({163, 54, 8, 85, 1, 123, 1, 54});
    const QByteArray three = bytes({163, 54, 10, 85, 18, 68, 20, 72, 2, 73});
    EXPECT_EQ(unitwire::scrambledCodeFrame(0x1000, bytes({0x45})), one);
    EXPECT_EQ(unitwire::scrambledCodeFrame(0x1000, bytes({0x45, 0x12, 0xFF})), three);
    EXPECT_EQ(unitwire::unscrambledCodeFrame(three), pcFrame(0x36, {0x10, 0x00, 0x45, 0x12, 0xFF}));
    EXPECT_FALSE(unitwire::commandChecksumOk(three));
    EXPECT_TRUE(unitwire::commandChecksumOk(unitwire::unscrambledCodeFrame(three)));
}

TEST(UnitWire, SplitsReportsOutOfNoise) {
    QByteArray stream = bytes({0x00, 0x12});
    stream += bytes({0xA3, 0x40, 0x04, 0x21, 0x01, 0x08});       // here I am
    stream += bytes({0xA3, 0x40, 0x04, 0xA1, 0x01, 0x00});       // wrong checksum
    stream += bytes({0xA3, 0x38, 0x05, 0x2A, 0x00, 0x01, 0x0A}); // empty memory block
    stream += bytes({0xA3, 0x40, 0x04});                         // cut off
    const auto reports = unitwire::splitReports(stream);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].status(), 0x21);
    EXPECT_TRUE(reports[0].checksumOk);
    EXPECT_FALSE(reports[1].checksumOk);
    EXPECT_EQ(reports[2].code, 0x38);
    EXPECT_EQ(reports[2].data, bytes({0x2A, 0x00}));
    EXPECT_EQ(reports[2].status(), -1);
}

TEST(UnitWire, NoiseNeverHoldsAStartByte) {
    QByteArray all;
    for (int value = 0; value < 256; ++value)
        all.append(char(value));
    EXPECT_FALSE(unitwire::garbled(all).contains(char(0xA3)));
    EXPECT_EQ(unitwire::garbled(all).size(), 256);
}
