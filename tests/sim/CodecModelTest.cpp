/*
 * Checks the codec register model in both its kinds, and that a simulated unit picks the kind from
 * its core. Dac32 keeps paged registers, with the page chosen by writes to register 0. Classic
 * packs a register number and a ninth data bit into its first byte. Both kinds count resets and
 * forget stored values when one happens.
 */
#include "sim/CodecModel.h"

#include "UnitTestHarness.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

TEST(CodecModel, Dac32PagesAndReset) {
    CodecModel codec(CodecModel::Kind::Dac32);
    codec.write(45, 150);
    codec.write(0, 1); // page 1
    codec.write(45, 7);
    codec.write(1, 128); // register 1 of page 1 is no reset
    EXPECT_EQ(codec.page(), 1);
    EXPECT_EQ(codec.dac32Register(0, 45), 150);
    EXPECT_EQ(codec.dac32Register(1, 45), 7);
    EXPECT_EQ(codec.readBack(45), 7);
    EXPECT_EQ(codec.resets(), 0);

    codec.write(0, 0);
    codec.write(1, 128); // page 0 register 1, bit 7: software reset
    EXPECT_EQ(codec.resets(), 1);
    EXPECT_EQ(codec.dac32Register(0, 45), 0);
    EXPECT_EQ(codec.dac32Register(1, 45), 0);

    codec.write(43, 9);
    codec.write(128, 0); // the editor's reload request
    EXPECT_EQ(codec.resets(), 2);
    EXPECT_EQ(codec.dac32Register(0, 43), 0);
    // words() logs every write, reset requests included, which makes eight in this test.
    EXPECT_EQ(codec.words().size(), 8u);
    EXPECT_EQ(codec.words().back(), (CodecWordRecord{128, 0}));
}

TEST(CodecModel, ClassicControlWords) {
    CodecModel codec(CodecModel::Kind::Classic);
    // 5 is register 2 (5 >> 1), and its low bit becomes data bit 8. 16 and 30 give registers 8 and
    // 15.
    codec.write(5, 121);  // register 2, data bit 8 set
    codec.write(16, 255); // register 8
    EXPECT_EQ(codec.classicRegister(2), 256 + 121);
    EXPECT_EQ(codec.classicRegister(8), 255);
    // readBack returns only the low eight bits.
    EXPECT_EQ(codec.readBack(2), 121);
    codec.write(30, 0); // register 15: reset
    EXPECT_EQ(codec.resets(), 1);
    EXPECT_EQ(codec.classicRegister(2), 0);
}

TEST(CodecModel, TheUnitsCodecFollowsItsCore) {
    UnitConfig classic;
    classic.coreVersion = 11;
    classic.coreRevision = 5;
    UnitHarness h(classic);
    // Under this core, the bytes 7 and 124 become register 3 with bit 8 set.
    EXPECT_EQ(h.status(pcFrame(0x32, {7, 124})), 0xA1);
    EXPECT_EQ(h.unit.codec().kind(), CodecModel::Kind::Classic);
    EXPECT_EQ(h.unit.codec().classicRegister(3), 256 + 124);
    EXPECT_EQ(SimulatedUnit().codec().kind(), CodecModel::Kind::Dac32);
}
