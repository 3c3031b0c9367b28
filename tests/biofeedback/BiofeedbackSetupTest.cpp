// The biofeedback ranges window against a simulated core-1500 unit.

#include "biofeedback/BiofeedbackSetup.h"

#include "audio/AudioRig.h"
#include "audio/SettingsStoreJob.h"
#include "link/MemoryReadJob.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Fixture: a simulated core-1500 unit, opened and settled, with the ranges window opened on its
// settings.
class BiofeedbackWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(rig.openAndSettle());
        setup.open();
    }
    // Declared before setup so it is built first, because setup's initializer reads rig.context
    // and rig.settings.
    AudioRig rig{1500};
    BiofeedbackSetup setup{rig.context, rig.settings};
};

} // namespace

TEST_F(BiofeedbackWindow, ProgramDefaultsRewritesOffsets15To32And34) {
    for (int c = 0; c < 3; ++c) {
        setup.moveSlider(RangeKind::MaxFrequency, c, 200 + c);
        setup.moveSlider(RangeKind::MinFrequency, c, 4 + c);
        setup.moveSlider(RangeKind::MaxBrightness, c, 100);
        setup.moveSlider(RangeKind::MinBrightness, c, 40);
        setup.moveSlider(RangeKind::MaxDutyCycle, c, 60 + c);
        setup.moveSlider(RangeKind::MinDutyCycle, c, 10);
    }
    setup.setRepeat(true);
    setup.moveRepeats(9);
    const QByteArray before = rig.storedBlock();
    rig.host.answers = {Answer::Yes}; // to the question about the codec volumes
    setup.programDefaults();
    EXPECT_EQ(rig.linkBlock(), before); // until the stored block is read back
    // Running the queued jobs to the end performs the store and the read back.
    ASSERT_TRUE(rig.drain());

    QByteArray expected = before;
    // Values in the order of offsets 15 to 32. Frequencies are stored raw; brightness and duty
    // percents are stored as bytes (100 gives 255, 40 gives 102, 60, 61 and 62 give 153, 156 and
    // 158, 10 gives 26). Repeats go to offset 34.
    const int values[] = {200, 201, 202, 4,   5,   6,   255, 255, 255,
                          102, 102, 102, 153, 156, 158, 26,  26,  26};
    for (int i = 0; i < 18; ++i)
        expected[15 + i] = char(values[i]);
    expected[34] = char(9);
    EXPECT_EQ(rig.storedBlock(), expected);
    // The volumes question is the only message, so the store raised no failure.
    EXPECT_EQ(rig.host.messageTexts(), QStringList{LumaflareOverwritesVolumesText});
    EXPECT_EQ(rig.unit->mode(), 0);

    // The DAC32 panel reads the same bytes as default volumes, and a core-1500 unit's block
    // gives the ranges back.
    BioRangeBytesArray ranges{};
    // Index 6 is red maximum brightness at offset 21, and index 19 is the repeat count from offset
    // 34.
    loadRangesFromBlock(rig.link.settingsBlock(), ranges);
    EXPECT_EQ(ranges[6], 255);
    EXPECT_EQ(ranges[19], 9);
}

TEST_F(BiofeedbackWindow, MinimumAndMaximumFollowEachOther) {
    // Raising green minimum brightness to 80, above its maximum of 50, pushes the maximum up to
    // 80, stored as byte 204 at index 7. Lowering blue maximum frequency to 3, below its minimum
    // of 10, pulls the minimum down to 3, stored at index 5 and shown as 0.75 Hz.
    setup.moveSlider(RangeKind::MaxBrightness, 1, 50);
    setup.moveSlider(RangeKind::MinBrightness, 1, 20);
    setup.moveSlider(RangeKind::MinBrightness, 1, 80);
    EXPECT_EQ(setup.view().sliders[2][1], 80);
    EXPECT_EQ(setup.view().labels[2][1], "80%");
    EXPECT_EQ(rig.settings.bioRanges[7], 204);
    setup.moveSlider(RangeKind::MinFrequency, 2, 10);
    EXPECT_EQ(setup.view().sliders[0][2], 10);
    setup.moveSlider(RangeKind::MaxFrequency, 2, 3);
    EXPECT_EQ(setup.view().sliders[1][2], 3);
    EXPECT_EQ(setup.view().labels[1][2], "00.75 Hz");
    EXPECT_EQ(rig.settings.bioRanges[5], 3);
}

TEST_F(BiofeedbackWindow, ColourChangeAndRepeats) {
    // Colour-change byte 18 holds the chosen entry plus one, and 0 while colour change is off.
    rig.settings.bioRanges[18] = 0;
    setup.setColourChange(true);
    EXPECT_EQ(setup.view().colourEntry, -1);
    setup.close(); // closing with nothing selected takes the first entry
    EXPECT_EQ(setup.view().colourEntry, 0);
    EXPECT_EQ(rig.settings.bioRanges[18], 1);
    setup.chooseColourEntry(6);
    EXPECT_EQ(rig.settings.bioRanges[18], 7);
    setup.setColourChange(false);
    EXPECT_EQ(rig.settings.bioRanges[18], 0);
    EXPECT_FALSE(rig.settings.colourChangesAllowed);

    setup.setRepeat(true);
    setup.moveRepeats(12);
    EXPECT_EQ(setup.view().repeatsLabel, "12");
    // Turning repeat off sets the repeat-count byte back to 1, whatever count was moved to before.
    setup.setRepeat(false);
    EXPECT_EQ(rig.settings.bioRanges[19], 1);
}

TEST_F(BiofeedbackWindow, DecliningToOpenThePortStoresNothing) {
    // The port is closed and the test waits until the link reports it, so programDefaults has to
    // ask to open it; the queued No declines.
    rig.link.closePort();
    ASSERT_TRUE(rig.runUntil([&] { return !rig.link.portOpen(); }));
    const SettingsBytes block = rig.link.settingsBlock();
    const auto frames = rig.unit->receivedFrames().size();
    rig.host.answers = {Answer::No};
    setup.moveSlider(RangeKind::MaxFrequency, 0, 99);
    setup.programDefaults();
    EXPECT_EQ(rig.link.settingsBlock(), block);
    // Neither the cached block nor the count of frames the unit received changes.
    EXPECT_EQ(rig.unit->receivedFrames().size(), frames);
}

TEST_F(BiofeedbackWindow, WhileAnotherJobTalksToTheUnitNothingIsStored) {
    const QByteArray stored = rig.storedBlock();
    // A memory read holds the job slot, so the store is refused at once with the busy message, and
    // after draining no frame with code 0x35 has reached the unit.
    MemoryReadJob reading(rig.link, rig.host, 0x2A00, 64 * 4, {});
    ASSERT_TRUE(rig.slot.start(&reading));
    setup.moveSlider(RangeKind::MaxFrequency, 0, 99);
    setup.programDefaults();
    EXPECT_EQ(rig.host.messageTexts(), QStringList{UnitBusyText});
    ASSERT_TRUE(rig.drain());
    EXPECT_TRUE(rig.framesWithCode(0x35).empty());
    EXPECT_EQ(rig.storedBlock(), stored);
}

TEST_F(BiofeedbackWindow, AStoreInterruptedByAClosedPortSaysSo) {
    rig.host.answers = {Answer::Yes};
    setup.programDefaults();
    // Waits for the first frame with code 0x34, then closes the port at once so the store fails
    // part-way; the two messages are the volumes question and the failure report.
    ASSERT_TRUE(rig.runUntil([&] { return !rig.framesWithCode(0x34).empty(); }));
    rig.link.closePortNow();
    ASSERT_TRUE(rig.drain());
    const QStringList shown = rig.host.messageTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].startsWith(SettingsNotStoredText + "\nThe port was closed.\n"
                                                            "The unit's settings page may now be "))
        << qPrintable(shown[1]);
}

namespace {

// A unit of the given core, and the ranges window open with one range moved.
struct RangesForUnit {
    // Opens and settles the rig and records in ready whether that worked, for the test to assert.
    // It then opens the window and moves red maximum frequency to 99, which a successful store
    // puts at offset 15.
    explicit RangesForUnit(int core) : rig(core) {
        ready = rig.openAndSettle();
        setup.open();
        setup.moveSlider(RangeKind::MaxFrequency, 0, 99);
    }
    AudioRig rig;
    BiofeedbackSetup setup{rig.context, rig.settings};
    bool ready = false;
};

} // namespace

TEST(BiofeedbackDefaults, ACore1500UnitIsAskedFirstAndOnlyYesOverwritesItsCodecVolumes) {
    RangesForUnit unit(1500);
    ASSERT_TRUE(unit.ready);
    AudioRig& rig = unit.rig;
    const QByteArray before = rig.storedBlock();
    // No answer is queued, so the question takes its default.
    unit.setup.programDefaults(); // the question's default answer, No
    ASSERT_TRUE(rig.drain());
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].text, LumaflareOverwritesVolumesText);
    EXPECT_EQ(rig.host.messages[0].buttons, Buttons::YesNoDefaultNo);
    EXPECT_EQ(rig.storedBlock(), before);
    EXPECT_TRUE(rig.framesWithCode(0x34).empty());

    // Yes stores the ranges over the volumes.
    rig.host.answers.push_back(Answer::Yes);
    unit.setup.programDefaults();
    ASSERT_TRUE(rig.drain());
    // Only one further message appears, and the block now holds 99 at offset 15.
    EXPECT_EQ(rig.host.messages.size(), 2u);
    EXPECT_EQ(uint8_t(rig.storedBlock()[15]), 99);
}

TEST(BiofeedbackDefaults, OtherUnitsStoreTheRangesWithoutAQuestion) {
    // A core-1105 unit stores with no message at all.
    RangesForUnit unit(1105);
    ASSERT_TRUE(unit.ready);
    unit.setup.programDefaults();
    ASSERT_TRUE(unit.rig.drain());
    EXPECT_TRUE(unit.rig.host.messages.empty())
        << qPrintable(unit.rig.host.messageTexts().join('|'));
    EXPECT_EQ(uint8_t(unit.rig.storedBlock()[15]), 99);
}
