/*
 * Checks the biofeedback range rules: labels and percent-to-byte encoding, the corrections made
 * when the ranges are opened, where the ranges sit in the settings block, and how the
 * sensor-marker form's selector behaves. Range bytes are indexed as 3 × kind + channel, with kinds
 * ordered maximum and minimum frequency, then brightness, then duty cycle. Slider values use the
 * same layout as [kind][channel].
 */
#include "biofeedback/BioRanges.h"

#include "biofeedback/SensorMarkers.h"

#include <gtest/gtest.h>

using namespace quorvel;

TEST(BioRanges, LabelsAndEncoding) {
    // Frequency bytes count quarter hertz with a two-digit integer part: 1 is 00.25 Hz, 40 is
    // 10.00 Hz and 255 is 63.75 Hz. Brightness and duty-cycle labels are plain percents.
    EXPECT_EQ(rangeLabel(RangeKind::MaxFrequency, 1), "00.25 Hz");
    EXPECT_EQ(rangeLabel(RangeKind::MinFrequency, 255), "63.75 Hz");
    EXPECT_EQ(rangeLabel(RangeKind::MaxFrequency, 40), "10.00 Hz");
    EXPECT_EQ(rangeLabel(RangeKind::MaxBrightness, 0), "0%");
    EXPECT_EQ(rangeLabel(RangeKind::MinDutyCycle, 100), "100%");

    struct Case {
        int percent;
        int byte;
    };
    // Percent maps onto 0 to 255 (10 gives 26, 40 gives 102, 100 gives 255), but 128 reads back as
    // 50 % while 50 % encodes as 127, so the round trip is not exact at 50. Frequency kinds keep
    // their byte unchanged.
    const Case cases[] = {{0, 0}, {1, 3}, {10, 26}, {30, 76}, {40, 102}, {50, 127}, {100, 255}};
    for (const Case& c : cases)
        EXPECT_EQ(percentToByte(c.percent), c.byte) << c.percent << "%";
    EXPECT_EQ(byteToPercent(255), 100);
    EXPECT_EQ(byteToPercent(102), 40);
    EXPECT_EQ(byteToPercent(128), 50);
    EXPECT_EQ(rangeByteOf(RangeKind::MinFrequency, 200), 200);
}

TEST(BioRanges, OpeningPutsRangesRight) {
    BioRangeBytesArray r{};
    r[0] = 0;    // red maximum frequency 0 becomes 1
    r[3] = 9;    // red minimum frequency above it follows it down
    r[1] = 40;   // green maximum
    r[4] = 0;    // green minimum 0 becomes 1
    r[7] = 102;  // green maximum brightness 40 %
    r[10] = 200; // green minimum brightness above it
    r[14] = 255; // blue maximum duty cycle
    r[17] = 128; // blue minimum duty cycle
    // Frequencies of 0 are raised to 1, and a minimum above its maximum is brought down to it (9
    // to 1, brightness 200 to 102). Brightness and duty slider values come out as percents: 102 is
    // 40, 255 is 100 and 128 is 50.
    const BioSliderValues s = correctRangesForOpening(r);
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[3], 1);
    EXPECT_EQ(r[4], 1);
    EXPECT_EQ(r[10], 102);
    EXPECT_EQ(s[0][0], 1);
    EXPECT_EQ(s[1][1], 1);
    EXPECT_EQ(s[0][1], 40);
    EXPECT_EQ(s[2][1], 40);
    EXPECT_EQ(s[3][1], 40);
    EXPECT_EQ(s[4][2], 100);
    EXPECT_EQ(s[5][2], 50);
}

TEST(BioRanges, SettingsBlockOffsets) {
    // Each slider gets 10 × kind + channel + 1, so every stored byte names its own slider.
    BioSliderValues s{};
    for (int k = 0; k < RangeKinds; ++k)
        for (int c = 0; c < BioChannels; ++c)
            s[k][c] = 10 * k + c + 1;
    SettingsBytes block;
    block.fill(0xEE);
    // The last argument is the repeat count, which is written to offset 34.
    storeRangesInBlock(block, s, 7);
    // Offsets 15..32 and 34; 33 (and the rest of the DAC32 volumes) stay as they were.
    const int expected[] = {1,
                            2,
                            3,
                            11,
                            12,
                            13,
                            percentToByte(21),
                            percentToByte(22),
                            percentToByte(23),
                            percentToByte(31),
                            percentToByte(32),
                            percentToByte(33),
                            percentToByte(41),
                            percentToByte(42),
                            percentToByte(43),
                            percentToByte(51),
                            percentToByte(52),
                            percentToByte(53)};
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(block[15 + i], expected[i]) << "offset " << 15 + i;
    EXPECT_EQ(block[33], 0xEE);
    EXPECT_EQ(block[34], 7);
    EXPECT_EQ(block[14], 0xEE);
    EXPECT_EQ(block[35], 0xEE);

    BioRangeBytesArray r{};
    // Index 18 is preset to 4 so the test can see that the load leaves it alone.
    r[18] = 4;
    loadRangesFromBlock(block, r);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(r[i], block[15 + i]);
    EXPECT_EQ(r[18], 4); // the colour-change byte is not kept in the block
    EXPECT_EQ(r[19], 7);
}

TEST(SensorMarkers, SelectorAssignsSensors) {
    // With no white channel, the four given modulation entries stay as they are.
    BioSegmentForm form;
    form.open(false, {"None", "Red", "Green", "Blue"});
    EXPECT_FALSE(form.view().whiteChannelVisible);
    EXPECT_EQ(form.view().modulationEntries.size(), 4);

    // Clicking a marker opens the selector on that marker's current entry; clicking another marker
    // first writes the choice into the open one, so marker 7 reads "#3".
    form.clickMarker(7);
    EXPECT_TRUE(form.view().selectorVisible);
    EXPECT_EQ(form.view().selectorEntry, 0);
    form.chooseSelectorEntry(3);
    form.clickMarker(25); // opening another marker closes the first
    EXPECT_EQ(form.view().markers[7], "#3");
    EXPECT_EQ(form.view().sensorLabelIndex, 25);
    // Entry 0 writes "x" into the marker once the field is clicked, and the click also hides the
    // selector.
    form.chooseSelectorEntry(0);
    form.clickField();
    EXPECT_EQ(form.view().markers[25], "x");
    EXPECT_FALSE(form.view().selectorVisible);

    form.clickMarker(7); // the selector shows what the marker reads
    EXPECT_EQ(form.view().selectorEntry, 3);
    form.clickSensitivityField();
    EXPECT_TRUE(form.view().sensitivitySliderVisible);
    // The moved value lands in sensitivity fields 0 and 3, while field 1 stays empty.
    form.moveSensitivity(42);
    EXPECT_EQ(form.view().sensitivityTexts[0], "42");
    EXPECT_EQ(form.view().sensitivityTexts[3], "42");
    EXPECT_EQ(form.view().sensitivityTexts[1], "");

    // Tints differ at indices 0, 11, 12 and 23, and indices 24 and 29 share one.
    EXPECT_EQ(selectorTint(0), 0xC0C0FFu);
    EXPECT_EQ(selectorTint(11), 0xC0FFC0u);
    EXPECT_EQ(selectorTint(12), 0xFFC0C0u);
    EXPECT_EQ(selectorTint(23), 0xE0E0E0u);
    EXPECT_EQ(selectorTint(24), selectorTint(29));
}

TEST(SensorMarkers, WhiteChannelWithEnhancedOptions) {
    BioSegmentForm form;
    // Enhanced options show the white channel and append "White"; reopening with a list that
    // already ends in it adds no second one, leaving five entries.
    form.open(true, {"None", "Red", "Green", "Blue"});
    EXPECT_TRUE(form.view().whiteChannelVisible);
    EXPECT_EQ(form.view().modulationEntries.last(), "White");
    form.open(true, form.view().modulationEntries);
    EXPECT_EQ(form.view().modulationEntries.size(), 5);
}
