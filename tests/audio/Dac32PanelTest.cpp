// The DAC32 panel against a simulated core-1500 unit: what reaches the codec, and what lands in
// the settings block the unit stores.

#include "AudioRig.h"
#include "audio/Dac32Defaults.h"
#include "audio/Dac32Setup.h"
#include "audio/SettingsStoreJob.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

class Dac32Panel : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(rig.openAndSettle());
        dac.open();
        ASSERT_TRUE(rig.drain());
    }
    // The codec words the unit received since the mark.
    std::vector<CodecWordRecord> newWords() {
        const auto all = rig.words();
        return {all.begin() + std::min(mark, all.size()), all.end()};
    }
    void markWords() { mark = rig.words().size(); }

    AudioRig rig{1500};
    Dac32Setup dac{rig.context};
    size_t mark = 0;
};

} // namespace

TEST_F(Dac32Panel, SliderFourSendsItsRegisterAndTheLeftStrobeVolume) {
    markWords();
    ASSERT_TRUE(dac.moveSlider(4, 30));
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(newWords(), wordList({{43, 30}, {52, 158}}));
    EXPECT_EQ(rig.unit->codec().dac32Register(0, 43), 30);
    EXPECT_EQ(rig.unit->codec().dac32Register(0, 52), 158);
}

TEST_F(Dac32Panel, SyncedSlidersMoveTogetherAndEachSendsItsOwnWords) {
    dac.view().sync[0] = true;
    markWords();
    ASSERT_TRUE(dac.moveSlider(1, 50));
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(dac.view().sliders[0], 50);
    EXPECT_EQ(newWords(), wordList({{62, 178}, {45, 178}}));

    dac.view().sync[2] = true;
    markWords();
    ASSERT_TRUE(dac.moveSlider(4, 10));
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(newWords(), wordList({{43, 10}, {52, 138}, {44, 10}, {52, 138}}));

    // Without sync the partner stays where it is.
    markWords();
    ASSERT_TRUE(dac.moveSlider(2, 33));
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(newWords(), wordList({{52, 161}}));
    EXPECT_NE(dac.view().sliders[3], 33);
}

TEST_F(Dac32Panel, FreeWriteSendsWhatTheRulesAllowAndNothingElse) {
    struct Step {
        int page;
        const char* reg;
        const char* value;
        bool sent;
        int codecPage; // what the panel shows afterwards
    };
    const Step steps[] = {
        {0, "1", "1", false, 0},   // reset register takes 0 or 128 only
        {1, "60", "0", false, 0},  // page 1 ends at 54
        {0, "20", "0", false, 0},  // a register the panel never writes
        {0, "45", "150", true, 0}, //
        {1, "0", "1", true, 1},    // page select: the unit moves to page 1
        {1, "10", "5", true, 1},   //
        {0, "0", "0", true, 0},    // and back to page 0
        {1, "0", "1", true, 1},    // page 1 again; a reset returns to page 0 (below)
    };
    for (const Step& s : steps) {
        markWords();
        dac.view().pageEntry = s.page;
        dac.view().registerText = s.reg;
        dac.view().valueText = s.value;
        dac.sendFreeWrite();
        ASSERT_TRUE(rig.drain());
        EXPECT_EQ(newWords().size(), s.sent ? 1u : 0u) << s.reg << " = " << s.value;
        EXPECT_EQ(dac.view().registerRefused || dac.view().valueRefused, !s.sent);
        EXPECT_EQ(dac.view().codecPage, s.codecPage) << s.reg << " = " << s.value;
        EXPECT_EQ(rig.unit->codec().page(), s.codecPage) << s.reg << " = " << s.value;
    }
    EXPECT_EQ(rig.unit->codec().dac32Register(0, 45), 150);
    EXPECT_EQ(rig.unit->codec().dac32Register(1, 10), 5);
    dac.pressButton(Dac32Setup::Button::ResetReload, true);
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(dac.view().codecPage, 0);
    EXPECT_EQ(rig.unit->codec().page(), 0);
    EXPECT_EQ(codecPageText(1), "The codec is on page 1 (register 0 selects the page)");

    // Page 0, register 1, value 128 is the codec's reset.
    dac.view().pageEntry = 0;
    dac.view().registerText = "1";
    dac.view().valueText = "128";
    dac.sendFreeWrite();
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(rig.unit->codec().page(), 0);
    EXPECT_EQ(rig.unit->codec().resets(), 2);
}

TEST_F(Dac32Panel, SampleRateAndLineBypass) {
    EXPECT_EQ(dac.view().sampleRateText, "48000");
    ASSERT_EQ(dac.view().sampleRateItems.size(), 11);
    markWords();
    dac.chooseSampleRate(3);
    dac.view().lineBypass = {true, true};
    dac.sendLineBypass();
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(newWords(), wordList({{2, 3}, {40, 148}}));
}

TEST_F(Dac32Panel, ResetButtons) {
    markWords();
    dac.pressButton(Dac32Setup::Button::ResetReload);
    ASSERT_TRUE(rig.drain());
    dac.pressButton(Dac32Setup::Button::ResetReload, true);
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(newWords(), wordList({{1, 128}, {128, 0}}));
    EXPECT_EQ(rig.unit->codec().resets(), 2);
}

TEST_F(Dac32Panel, ButtonsWaitForTheUnitsReplyToACodecWord) {
    const auto framesBefore = rig.unit->receivedFrames().size();
    const QString notice = "Quorvel needs to respond before another command is sent";
    auto notices = [&] {
        std::vector<double> shown;
        for (const auto& s : rig.host.statusTexts)
            if (s.text == notice) shown.push_back(s.seconds);
        return shown;
    };
    ASSERT_TRUE(dac.moveSlider(0, 40));
    ASSERT_TRUE(codecReplyPending(rig.link));
    dac.pressButton(Dac32Setup::Button::SetAsDefaults);
    EXPECT_EQ(notices(), std::vector<double>{1.0});

    rig.statusBarShown = false;
    dac.pressButton(Dac32Setup::Button::ResetReload);
    EXPECT_EQ(notices().size(), 1u); // the notice goes to the status bar only

    // "Return to Main Screen" is never held back.
    dac.pressButton(Dac32Setup::Button::ReturnToMainScreen);
    EXPECT_FALSE(dac.view().visible);
    ASSERT_TRUE(rig.drain());
    EXPECT_FALSE(codecReplyPending(rig.link));
    EXPECT_EQ(rig.unit->receivedFrames().size(), framesBefore + 1); // only the slider's word
}

TEST_F(Dac32Panel, SetAsDefaultsStoresTheModesVolumesAndReadsThemBack) {
    dac.chooseMode(5); // "AS"
    EXPECT_EQ(dac.view().modeLabel, "AS");
    dac.view().sliders = {11, 12, 13, 14, 15, 16};
    const QByteArray before = rig.storedBlock();
    dac.pressButton(Dac32Setup::Button::SetAsDefaults);
    // The link's copy is what the unit last sent until the stored block is read back.
    EXPECT_TRUE(rig.slot.busy());
    EXPECT_EQ(rig.linkBlock(), before);
    ASSERT_TRUE(rig.drain());

    QByteArray expected = before;
    const int values[] = {139, 140, 141, 142, 15, 16};
    for (int k = 0; k < 6; ++k)
        expected[15 + 6 * k + 5] = char(values[k]);
    EXPECT_EQ(rig.storedBlock(), expected);
    EXPECT_EQ(rig.linkBlock(), expected);
    EXPECT_TRUE(rig.host.messages.empty());
    EXPECT_EQ(rig.unit->mode(), 3);

    // Stop, the version and the block read afresh, mode dL2, erase, program, then the quiet
    // version query reads the block back.
    std::vector<int> order;
    for (const QByteArray& f : rig.unit->receivedFrames())
        order.push_back(uint8_t(f[1]) == 0x33 ? 0x3300 + uint8_t(f[3]) : uint8_t(f[1]));
    const std::vector<int> tail(order.end() - 8, order.end());
    EXPECT_EQ(tail, (std::vector<int>{0x3314, 0x3324, 0x38, 0x331C, 0x34, 0x35, 0x3324, 0x38}));
}

TEST_F(Dac32Panel, RestoreDefaultsStoresTheFactoryTable) {
    dac.chooseMode(6);
    EXPECT_EQ(dac.view().modeLabel, "   ");
    EXPECT_FALSE(dac.view().slidersEnabled);
    dac.pressButton(Dac32Setup::Button::SetAsDefaults);
    ASSERT_TRUE(rig.drain());
    const QByteArray stored = rig.storedBlock();
    for (int k = 0; k < 6; ++k)
        for (int m = 0; m < 6; ++m)
            EXPECT_EQ(uint8_t(stored[15 + 6 * k + m]), factoryDefaultVolume(k, m));

    // Choosing a mode again shows its stored volumes.
    dac.chooseMode(0);
    EXPECT_TRUE(dac.view().slidersEnabled);
    EXPECT_EQ(dac.view().sliders, (std::array<int, 6>{20, 20, 118, 118, 20, 20}));
}

TEST_F(Dac32Panel, AUnitThatHoldsSomethingElseIsReported) {
    // The unit acknowledges the programming but its flash keeps a different byte.
    UnitFaults faults;
    faults.flipProgrammedByteAt = 0x2A00 + 20;
    rig.unit->setFaults(faults);
    dac.view().sliders = {30, 30, 30, 30, 30, 30};
    dac.pressButton(Dac32Setup::Button::SetAsDefaults);
    ASSERT_TRUE(rig.drain());
    // The page was written, so what it holds may be neither the old block nor the new one.
    const QStringList shown = rig.host.messageTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(SettingsNotStoredText +
                                    "\nThe unit's settings page may now be erased or only "
                                    "partly written."))
        << qPrintable(shown[0]);
    EXPECT_EQ(rig.linkBlock(), rig.storedBlock()); // what the unit holds, as it sent it
}

TEST_F(Dac32Panel, ARejectedStoreIsNotTakenAsDone) {
    UnitFaults faults;
    faults.rejectEvery = 1;
    rig.unit->setFaults(faults);
    const QByteArray before = rig.linkBlock();
    dac.pressButton(Dac32Setup::Button::SetAsDefaults);
    ASSERT_TRUE(rig.drain());
    EXPECT_TRUE(rig.host.messageTexts().contains(SettingsNotStoredText));
    EXPECT_EQ(rig.linkBlock(), before);
}

TEST_F(Dac32Panel, AStoreTheUnitFallsSilentInIsReportedWithTheLinksReason) {
    // The unit takes the stop and the mode change, then answers nothing more.
    UnitFaults faults;
    faults.silentAfter = 2;
    rig.unit->setFaults(faults);
    const QByteArray before = rig.linkBlock();
    dac.view().sliders = {30, 30, 30, 30, 30, 30};
    dac.pressButton(Dac32Setup::Button::SetAsDefaults);
    ASSERT_TRUE(rig.drain());
    // Why first, from the link, then what it means for the store.
    EXPECT_EQ(rig.host.messageTexts(),
              (QStringList{"The Quorvel unit is not responding.\nCheck to see if the unit is on.\n"
                           "Check the USB connection.",
                           SettingsNotStoredText}));
    EXPECT_EQ(rig.linkBlock(), before);
    EXPECT_FALSE(rig.link.portOpen());
}

TEST_F(Dac32Panel, CancelCommandStopsAStoreOnlyBeforeThePageIsErased) {
    dac.view().sliders = {30, 30, 30, 30, 30, 30};
    const QByteArray before = rig.storedBlock();

    // Before the unit has been stopped nothing has changed on it, and the store just ends.
    dac.pressButton(Dac32Setup::Button::SetAsDefaults);
    rig.slot.cancel();
    ASSERT_TRUE(rig.drain());
    EXPECT_TRUE(rig.framesWithCode(0x34).empty());
    EXPECT_EQ(rig.storedBlock(), before);

    // Once the page is being erased the block is written and read back all the same: a unit
    // left with an erased settings page would have lost every setting.
    dac.pressButton(Dac32Setup::Button::SetAsDefaults);
    ASSERT_TRUE(rig.runUntil([&] { return !rig.framesWithCode(0x34).empty(); }));
    rig.slot.cancel();
    ASSERT_TRUE(rig.drain());
    EXPECT_NE(rig.storedBlock(), before);
    EXPECT_EQ(uint8_t(rig.storedBlock()[15]), 30 + 128);
    EXPECT_EQ(rig.linkBlock(), rig.storedBlock());
    EXPECT_TRUE(rig.host.messages.empty());
}

TEST(Dac32PanelClosedPort, DecliningToOpenThePortChangesNothing) {
    AudioRig rig(1500);
    Dac32Setup dac(rig.context);
    dac.open();
    const Dac32View before = dac.view();
    const SettingsBytes block = rig.link.settingsBlock();
    rig.host.answers = {Answer::No, Answer::No, Answer::No, Answer::No};
    EXPECT_FALSE(dac.moveSlider(0, 99));
    dac.chooseSampleRate(4);
    dac.pressButton(Dac32Setup::Button::SetAsDefaults);
    EXPECT_EQ(dac.view().sliders[0], before.sliders[0]);
    EXPECT_EQ(dac.view().sampleRateEntry, -1);
    EXPECT_EQ(rig.link.settingsBlock(), block);
    EXPECT_EQ(
        rig.host.messageTexts().count("The serial port is not open.\nDo you want to open it?"), 3);
    EXPECT_TRUE(rig.unit->receivedFrames().empty());
}
