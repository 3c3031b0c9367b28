/*
 * Checks the DAC32 rules as plain functions: volume labels, the codec words a slider move sends,
 * sample-rate lists, the line-bypass word, free register-write checks, the default-volume table in
 * the settings block and paged writes. Each test feeds fixed inputs and compares them with literal
 * expectations, so the tables below also serve as worked examples of each encoding.
 */
#include "audio/Dac32Rules.h"

#include "audio/Dac32Defaults.h"

#include <gtest/gtest.h>

using namespace quorvel;

// Sliders 0 to 3 step by uneven dB amounts, print "-.5" with no leading zero and mute at 118;
// sliders 4 and 5 step 0.5 dB (20 gives -10, 118 gives -59), drop a trailing ".0" and mute at 128.
// Values of one label shape are spread over several sliders of the same kind.
TEST(Dac32Rules, VolumeLabels) {
    struct Case {
        int slider;
        int value;
        const char* label;
    };
    const Case cases[] = {
        {0, 1, "-.5 dB"},     {0, 36, "-18.0 dB"},  {0, 37, "-18.6 dB"},  {1, 69, "-34.6 dB"},
        {2, 70, "-35.2 dB"},  {2, 85, "-42.7 dB"},  {3, 86, "-43.3 dB"},  {3, 102, "-51.3 dB"},
        {0, 103, "-51.5 dB"}, {1, 104, "-52.1 dB"}, {2, 110, "-59.9 dB"}, {0, 117, "-78.1 dB"},
        {0, 118, "Mute"},     {4, 1, "-0.5 dB"},    {4, 20, "-10 dB"},    {5, 21, "-10.5 dB"},
        {5, 118, "-59 dB"},   {4, 128, "Mute"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dacVolumeLabel(c.slider, c.value), c.label) << c.slider << " at " << c.value;
}

TEST(Dac32Rules, SliderWords) {
    using W = std::vector<CodecWord>;
    // Sliders 0 to 3 send one word whose value is the slider value plus 128 (20 gives 148, 1 gives
    // 129, 118 gives 246, 60 gives 188), each to a register of its own.
    EXPECT_EQ(sliderMoveWords(0, 20, 1), (W{{45, 148}}));
    EXPECT_EQ(sliderMoveWords(1, 1, 1), (W{{62, 129}}));
    EXPECT_EQ(sliderMoveWords(2, 118, 1), (W{{52, 246}}));
    EXPECT_EQ(sliderMoveWords(3, 60, 1), (W{{69, 188}}));
    // The digital sliders send their value plain, then register 52 with slider 4 + 128.
    EXPECT_EQ(sliderMoveWords(4, 30, 30), (W{{43, 30}, {52, 158}}));
    EXPECT_EQ(sliderMoveWords(5, 40, 30), (W{{44, 40}, {52, 158}}));
    // Partners stay within adjacent pairs: 0 gives 1, 3 gives 2, 4 gives 5.
    EXPECT_EQ(syncPartner(0), 1);
    EXPECT_EQ(syncPartner(3), 2);
    EXPECT_EQ(syncPartner(4), 5);
}

// The text is the clock divided by 256 at full precision (12288000 / 256 = 48000, 2500000 / 256 =
// 9765.625). The list is the clock divided by 128 and then by 2 through 12, which makes eleven
// entries: 96000 / 7 = 13714.29 and 96000 / 12 = 8000.0.
TEST(Dac32Rules, SampleRateList) {
    EXPECT_EQ(sampleRateText(12288000), "48000");
    EXPECT_EQ(sampleRateItems(12288000),
              (QStringList{"48000.0", "32000.0", "24000.0", "19200.0", "16000.0", "13714.29",
                           "12000.0", "10666.67", "9600.0", "8727.27", "8000.0"}));
    // Items round to two decimals and drop trailing zeros but keep one decimal: 2500000 / 128 / 12
    // = 1627.604 gives "1627.6". 1000000 / 128 / 12 = 651.04 is padded to four integer digits as
    // "0651.04".
    EXPECT_EQ(sampleRateText(2500000), "9765.625");
    EXPECT_EQ(sampleRateItems(2500000).first(), "9765.63");
    EXPECT_EQ(sampleRateItems(2500000).last(), "1627.6");
    EXPECT_EQ(sampleRateItems(1000000).last(), "0651.04");
}

TEST(Dac32Rules, LineBypassWord) {
    // All four go to register 40 from a base of 128; the first flag adds 4 and the second adds 16,
    // so both together give 148.
    EXPECT_EQ(lineBypassWord(false, false), (CodecWord{40, 128}));
    EXPECT_EQ(lineBypassWord(true, false), (CodecWord{40, 132}));
    EXPECT_EQ(lineBypassWord(false, true), (CodecWord{40, 144}));
    EXPECT_EQ(lineBypassWord(true, true), (CodecWord{40, 148}));
}

TEST(Dac32Rules, FreeRegisterWrite) {
    // Each case maps the two refusal flags to one outcome, so it names whether the register, the
    // value, both or neither were refused.
    enum Outcome { Sent, RegisterRefused, ValueRefused, BothRefused };
    struct Case {
        int page;
        const char* reg;
        const char* value;
        Outcome outcome;
    };
    // Register 0 must hold its own page number (0 on page 0, 1 on page 1), and register 1 takes 0
    // and 128 but not 1. Page 1 takes register 54 but refuses 55 and 60, and several page 0
    // registers are refused whatever the value. Register 256 and values 256 or -1 are out of
    // range, an unparsable register with an empty value refuses both, and surrounding spaces and
    // leading zeros are accepted.
    const Case cases[] = {
        {0, "1", "128", Sent},
        {0, "1", "1", ValueRefused},
        {0, "1", "0", Sent},
        {0, "0", "0", Sent},
        {0, "0", "1", ValueRefused},
        {1, "0", "1", Sent},
        {1, "0", "0", ValueRefused},
        {1, "60", "0", RegisterRefused},
        {1, "54", "255", Sent},
        {1, "55", "0", RegisterRefused},
        {0, "2", "10", Sent},
        {0, "2", "11", ValueRefused},
        {0, "4", "0", Sent},
        {0, "6", "1", ValueRefused},
        {0, "7", "0x41", ValueRefused},
        {0, "7", "65", ValueRefused},
        {0, "7", "190", Sent},
        {0, "8", "35", ValueRefused},
        {0, "8", "220", Sent},
        {0, "9", "2", ValueRefused},
        {0, "51", "253", Sent},
        {0, "72", "2", ValueRefused},
        {0, "11", "16", ValueRefused},
        {0, "11", "15", Sent},
        {0, "13", "32", ValueRefused},
        {0, "14", "8", Sent},
        {0, "14", "1", ValueRefused},
        {0, "25", "64", ValueRefused},
        {0, "37", "16", Sent},
        {0, "37", "1", ValueRefused},
        {0, "38", "128", ValueRefused},
        {0, "38", "62", Sent},
        {0, "101", "1", ValueRefused},
        {0, "101", "254", Sent},
        {0, "15", "0", RegisterRefused},
        {0, "24", "0", RegisterRefused},
        {0, "26", "0", RegisterRefused},
        {0, "36", "0", RegisterRefused},
        {0, "39", "0", RegisterRefused},
        {0, "46", "0", RegisterRefused},
        {0, "49", "0", RegisterRefused},
        {0, "53", "0", RegisterRefused},
        {0, "56", "0", RegisterRefused},
        {0, "60", "0", RegisterRefused},
        {0, "63", "0", RegisterRefused},
        {0, "67", "0", RegisterRefused},
        {0, "70", "0", RegisterRefused},
        {0, "73", "0", RegisterRefused},
        {0, "100", "0", RegisterRefused},
        {0, "45", "255", Sent},
        {0, "102", "255", Sent},
        {0, "256", "0", RegisterRefused},
        {0, "5", "256", ValueRefused},
        {0, "5", "-1", ValueRefused},
        {0, "x", "", BothRefused},
        {0, " 012 ", "007", Sent},
    };
    for (const Case& c : cases) {
        const FreeWriteCheck check = checkFreeWrite(c.page, c.reg, c.value);
        const Outcome got = check.registerRefused && check.valueRefused ? BothRefused
                            : check.registerRefused                     ? RegisterRefused
                            : check.valueRefused                        ? ValueRefused
                                                                        : Sent;
        EXPECT_EQ(got, c.outcome) << "page " << c.page << " register '" << c.reg << "' value '"
                                  << c.value << "'";
    }
    // Accepted fields are rewritten as plain numbers; refused ones keep their text.
    const FreeWriteCheck plain = checkFreeWrite(0, " 012 ", "007");
    EXPECT_EQ(plain.registerText, "12");
    EXPECT_EQ(plain.valueText, "7");
    EXPECT_EQ(checkFreeWrite(0, "x", "9").registerText, "x");
}

// The block starts as all 0xFF so that untouched bytes show: only offsets 15 to 50 are written,
// and 14 and 51 keep 0xFF. The 36 expected bytes agree with six modes per slider at offset 15 + 6
// × slider + mode, with the four analog sliders first.
TEST(Dac32Defaults, FactoryTableAndModes) {
    SettingsBytes block;
    block.fill(0xFF);
    loadFactoryDefaultVolumes(block);
    EXPECT_EQ(block[14], 0xFF);
    EXPECT_EQ(block[51], 0xFF);
    const uint8_t expected[] = {148, 148, 127, 148, 148, 148, 148, 148, 127, 148, 148, 148,
                                127, 127, 127, 148, 148, 148, 127, 127, 127, 148, 148, 148,
                                20,  20,  128, 128, 128, 128, 20,  20,  128, 128, 128, 128};
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(block[15 + i], expected[i]) << "offset " << 15 + i;

    // Loading a mode takes bit 7 off the analog volumes and keeps every slider in 1..118.
    EXPECT_EQ(defaultVolumesOf(block, 0), (std::array<int, 6>{20, 20, 118, 118, 20, 20}));
    EXPECT_EQ(defaultVolumesOf(block, 5), (std::array<int, 6>{20, 20, 20, 20, 118, 118}));
    // A stored 0 is raised to the lowest slider value, 1.
    block[defaultVolumeOffset(4, 3)] = 0;
    EXPECT_EQ(defaultVolumesOf(block, 3)[4], 1);

    // Storing puts bit 7 back on the analog volumes only (1 gives 129, 4 gives 132) and writes the
    // digital ones plain, so reading mode 4 back gives the same six values.
    storeDefaultVolumes(block, 4, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(block[defaultVolumeOffset(0, 4)], 129);
    EXPECT_EQ(block[defaultVolumeOffset(3, 4)], 132);
    EXPECT_EQ(block[defaultVolumeOffset(4, 4)], 5);
    EXPECT_EQ(block[defaultVolumeOffset(5, 4)], 6);
    EXPECT_EQ(defaultVolumesOf(block, 4), (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
}

// Analog bytes are read after taking off bit 7: 148 is 20, or -10.0 dB, and 0x80 + 36 is -18.0 dB.
// Analog 127 and 246 (118 after the bit) read Mute, and so do digital 128 and 255, even though the
// slider would hold them to 118.
TEST(Dac32Defaults, StoredVolumesReadAsTheUnitTakesThem) {
    // The stored byte, not the slider it would be clamped to: a stored mute reads "Mute".
    const struct {
        int slider;
        uint8_t stored;
        const char* label;
    } cases[] = {
        {0, 148, "-10.0 dB"}, {2, 127, "Mute"}, {3, 246, "Mute"},   {4, 20, "-10 dB"},
        {5, 128, "Mute"},     {4, 255, "Mute"}, {5, 118, "-59 dB"}, {1, 0x80 + 36, "-18.0 dB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(storedVolumeLabel(c.slider, c.stored), c.label) << c.slider << " " << c.stored;
}

// A page 1 write selects page 1 through register 0, writes, then selects page 0 again. A page 0
// write still selects page 0 first but needs no return.
TEST(Dac32Rules, APagedWriteSelectsItsPageAndLeavesTheCodecOnPageZero) {
    using W = std::vector<CodecWord>;
    EXPECT_EQ(pagedWriteWords(1, 45, 7), (W{{0, 1}, {45, 7}, {0, 0}}));
    EXPECT_EQ(pagedWriteWords(0, 45, 150), (W{{0, 0}, {45, 150}}));
    // A write that is itself the page select goes once.
    EXPECT_EQ(pagedWriteWords(0, 0, 0), (W{{0, 0}}));
    EXPECT_EQ(pagedWriteWords(1, 0, 1), (W{{0, 1}, {0, 0}}));
}
