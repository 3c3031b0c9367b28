// The codec and audio-strobe set-ups while another job talks to the unit: every command that
// would talk to it is refused with the busy text, nothing goes out and the panels keep what they
// show.

#include "AudioRig.h"
#include "audio/AudioStrobeSetup.h"
#include "audio/ClassicCodecSetup.h"
#include "audio/Dac32Setup.h"
#include "link/MemoryReadJob.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

// A memory read holds the job slot for the whole loop, so every panel command meets a busy unit.
TEST(AudioPanelsWhileBusy, EveryCommandToTheUnitIsRefused) {
    AudioRig rig(1500);
    ASSERT_TRUE(rig.openAndSettle());
    Dac32Setup dac(rig.context);
    ClassicCodecSetup classic(rig.context);
    AudioStrobeSetup strobe(rig.context);
    dac.open();
    dac.view().registerText = "45";
    dac.view().valueText = "150";
    const int slider = dac.view().sliders[0];
    const size_t framesBefore = rig.unit->receivedFrames().size();
    // Reading 64 * 16 bytes from 0x2A00 goes out as 16 requests with code 0x38, as the frame count
    // below expects.
    MemoryReadJob reading(rig.link, rig.host, 0x2A00, 64 * 16, {});
    ASSERT_TRUE(rig.slot.start(&reading));

    const struct {
        const char* what;
        std::function<void()> command;
    } cases[] = {
        {"DAC32 slider", [&] { EXPECT_FALSE(dac.moveSlider(0, slider + 5)); }},
        {"DAC32 sample rate", [&] { dac.chooseSampleRate(4); }},
        {"DAC32 line bypass", [&] { dac.sendLineBypass(); }},
        {"DAC32 free write", [&] { dac.sendFreeWrite(); }},
        {"DAC32 reset", [&] { dac.pressButton(Dac32Setup::Button::ResetReload); }},
        {"DAC32 defaults", [&] { dac.pressButton(Dac32Setup::Button::SetAsDefaults); }},
        {"classic send", [&] { EXPECT_FALSE(classic.send()); }},
        {"classic send all", [&] { classic.sendAll(); }},
        {"strobe panel", [&] { strobe.toggle(); }},
        {"strobe test", [&] { EXPECT_FALSE(strobe.test()); }},
        {"strobe save", [&] { strobe.saveAsDefault(); }},
    };
    // Each command must add exactly one message, and that message must be the busy text, whether
    // or not the command itself returns a result.
    for (const auto& c : cases) {
        const size_t shown = rig.host.messages.size();
        c.command();
        ASSERT_EQ(rig.host.messages.size(), shown + 1) << c.what;
        EXPECT_EQ(rig.host.messages.back().text, UnitBusyText) << c.what;
    }
    // The refused slider keeps its old position, the sample rate list keeps no entry (-1), and the
    // strobe panel never opened.
    EXPECT_EQ(dac.view().sliders[0], slider);
    EXPECT_EQ(dac.view().sampleRateEntry, -1);
    EXPECT_FALSE(strobe.view().visible);

    // Only the reading's requests reached the unit.
    ASSERT_TRUE(rig.drain());
    EXPECT_TRUE(reading.done());
    const auto& frames = rig.unit->receivedFrames();
    EXPECT_EQ(frames.size(), framesBefore + 16);
    // Every frame after the mark is a read request, so no refused command got through once the
    // slot was free.
    for (size_t k = framesBefore; k < frames.size(); ++k)
        EXPECT_EQ(uint8_t(frames[k][1]), 0x38) << "frame " << k;
}
