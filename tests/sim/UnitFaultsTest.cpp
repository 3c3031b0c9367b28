/*
 * Checks how the simulated unit behaves under the faults set with setFaults: silence, rejections
 * and corrupted replies counted frame by frame, unplugging, an announced shutdown and a busy wait.
 * Each test builds a fresh UnitHarness and sets the faults before its first frame. It then reads
 * answers through status, send or exchange, which run the fake clock until the unit is quiet.
 */
#include "UnitTestHarness.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// A control frame with sub-code 0x20; HereIAm is the status the unit answers it with when no fault
// interferes.
const QByteArray Probe = pcFrame(0x33, {0x20});
constexpr int HereIAm = 0x21;

} // namespace

TEST(UnitFaults, SilenceRejectAndCorruptCountFrames) {
    struct Case {
        const char* what;
        UnitFaults faults;
        std::vector<int> answers; // to five probes; -1 no valid answer
    };
    UnitFaults silent, reject, corrupt;
    silent.silentAfter = 2;
    reject.rejectEvery = 2;
    corrupt.corruptEvery = 3;
    // With corruptEvery 3 only the third reply fails its checksum, so status gives -1 for it,
    // while the fourth and fifth are sound again.
    const Case cases[] = {
        {"silent after 2", silent, {HereIAm, HereIAm, -1, -1, -1}},
        {"reject every 2nd", reject, {HereIAm, 0xA0, HereIAm, 0xA0, HereIAm}},
        {"corrupt every 3rd", corrupt, {HereIAm, HereIAm, -1, HereIAm, HereIAm}},
    };
    for (const Case& c : cases) {
        UnitHarness h;
        h.unit.setFaults(c.faults);
        std::vector<int> answers;
        // All five probes go to the same harness, so the fault counters run across them.
        for (int i = 0; i < 5; ++i)
            answers.push_back(h.status(Probe));
        EXPECT_EQ(answers, c.answers) << c.what;
    }
}

TEST(UnitFaults, CorruptedReplyStillArrivesWhole) {
    UnitHarness h;
    UnitFaults faults;
    faults.corruptEvery = 1;
    h.unit.setFaults(faults);
    const auto replies = h.send(Probe);
    ASSERT_EQ(replies.size(), 1u);
    // The damaged reply still splits out as one report with its status readable; only the checksum
    // fails, which is why status() would give -1 for it.
    EXPECT_FALSE(replies[0].checksumOk);
    EXPECT_EQ(replies[0].status(), HereIAm);
}

TEST(UnitFaults, UnpluggedUnitIsGoneUntilPluggedIn) {
    UnitHarness h;
    UnitFaults faults;
    faults.unplugAfter = 1;
    h.unit.setFaults(faults);
    EXPECT_EQ(h.status(Probe), HereIAm);
    // unplugAfter 1 lets only the first frame through; from the second on nothing comes back.
    EXPECT_TRUE(h.exchange(Probe).isEmpty());
    EXPECT_FALSE(h.unit.isPluggedIn());
    EXPECT_TRUE(h.exchange(Probe).isEmpty());

    // The faults are cleared before plugging back in, so the probe after it meets no fault.
    h.unit.setFaults({});
    h.unit.plugIn();
    EXPECT_EQ(h.status(Probe), HereIAm);
}

TEST(UnitFaults, ShutdownIsAnnouncedAndTheUnitGoesQuietAfterTheAck) {
    UnitHarness h;
    UnitFaults faults;
    faults.shutdownAfter = 1;
    h.unit.setFaults(faults);
    EXPECT_EQ(h.status(Probe), HereIAm);
    // With shutdownAfter 1 the second frame is answered with 0xA7 instead of its own reply.
    EXPECT_EQ(h.status(pcFrame(0x33, {0x24})), 0xA7);
    // Anything but the acknowledge is ignored while it goes down; after it, nothing is answered.
    EXPECT_TRUE(h.exchange(Probe).isEmpty());
    EXPECT_TRUE(h.unit.isSwitchedOn());
    // Control 0x1B is the acknowledge: it gets no reply, but it switches the unit off.
    EXPECT_TRUE(h.exchange(pcFrame(0x33, {0x1B})).isEmpty());
    EXPECT_FALSE(h.unit.isSwitchedOn());
    EXPECT_TRUE(h.exchange(Probe).isEmpty());
}

TEST(UnitFaults, PowerSwitchAnnouncesShutdownUnasked) {
    UnitHarness h;
    // Shutting down without any request still puts exactly one 0xA7 report on the line.
    h.unit.shutDown(h.now);
    const auto heard = unitwire::splitReports(h.unit.transmit(h.now + 1.0, h.baud));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].status(), 0xA7);
}

TEST(UnitFaults, WaitBeforeSendingWhileBusyPlaying) {
    UnitHarness h;
    UnitFaults faults;
    faults.waitTenths = 15;
    h.unit.setFaults(faults);
    const QByteArray okToSend = pcFrame(0x33, {0x1A});

    auto wait = h.send(okToSend);
    ASSERT_EQ(wait.size(), 1u);
    // 0xA5 with the wait in tenths as two bytes, high first: 0x000F is 15, that is 1.5 s.
    EXPECT_EQ(wait[0].data, bytes({0xA5, 0x00, 0x0F}));
    h.now += 1.5;
    EXPECT_EQ(h.status(okToSend), 0x1A);

    // A segment keeps it busy again for the same time.
    ASSERT_EQ(h.status(pcFrame(0x33, {0x1C, 1})), 0xA1);
    // The mode change to 1 comes first because segments are refused in session mode.
    ASSERT_EQ(h.status(pcFrame(0x31, {0x00, 0x14})), 0xA1);
    h.now += 1.0;
    auto again = h.send(okToSend);
    ASSERT_EQ(again.size(), 1u);
    // One second into the new 1.5 s wait, 5 tenths remain.
    EXPECT_EQ(again[0].data, bytes({0xA5, 0x00, 0x05}));
}
