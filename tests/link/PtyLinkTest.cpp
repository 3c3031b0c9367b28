// The link end to end: quorvel-sim serves a unit on a pseudo-terminal, the link reaches it
// through the real serial port, and time is real.

#include "PtyLink.h"

#include "SimProcess.h"
#include "link/StandaloneLink.h"
#include "platform/QtSerialPort.h"
#include "platform/ScriptedHost.h"
#include "support/TempAppFolder.h"

#include <gtest/gtest.h>

#ifndef QUORVEL_SIM
// Without the simulator built, the suite still has this one test, and it is skipped.
TEST(PtyLink, NeedsTheSimulatedUnit) {
    GTEST_SKIP() << "quorvel-sim is not built";
}
#else

using namespace quorvel;

namespace {

// Binds the simulator process to the executable path given by QUORVEL_SIM.
struct SimProcess : test::SimProcess {
    SimProcess() : test::SimProcess(QUORVEL_SIM) {}
};

} // namespace

TEST(PtyLink, OpensReadsTheUnitProgramsItAndLogsTheExchange) {
    SimProcess sim;
    ASSERT_TRUE(sim.start({}));
    test::PtyLink rig(sim.link);
    // The log is switched on before opening, so the opening exchange is logged too.
    rig.link.toggleLinkLog();
    ASSERT_TRUE(rig.openAndSettle());
    EXPECT_EQ(rig.link.view().aboutTexts[1], "OS Version ...  2.0.03");
    EXPECT_EQ(rig.link.view().aboutTexts[2], "Core Version ...  1.5.00");
    // 7812 comes from the settings block the simulated unit holds, read while opening.
    EXPECT_EQ(rig.settings.updateRate, 7812);
    // Writes back the block just read; its programming is logged at 2A00, the settings address.
    rig.link.storeSettingsBlock(rig.link.settingsBlock());
    // More than the queue holds: the messages beyond 64 wait their turn in order.
    const QByteArray data(64, '\x5A');
    for (int i = 0; i < 100; ++i)
        rig.link.send(*addressDataMessage(CommandCode::ProgramSessionFlash, 0x6C00 + 64 * i, data));
    EXPECT_GT(rig.link.queued(), 64);
    ASSERT_TRUE(rig.runUntil([&] { return rig.idle(); }, 5));
    // A condition that never holds makes this a plain 0.3 s spin of the event loop before the
    // indicator is read.
    rig.runUntil([] { return false; }, 0.3);
    EXPECT_EQ(rig.link.view().indicatorColour, 0x00FF00u);
    const QString log = rig.logText();
    EXPECT_TRUE(log.contains(": Programming Session FLASH at 2A00 BAUD 115200\nA3:35:47:2A:00:"));
    EXPECT_TRUE(log.contains(" : Received Message :Sent message okay BAUD 115200\n"
                             "A3:40:04:A1:01:88\n"));
    // The log holds one okay reply per programming message plus two more.
    EXPECT_EQ(log.count("Received Message :Sent message okay"), 2 + 100);
    EXPECT_TRUE(rig.host.messages.empty());
}

TEST(PtyLink, ARejectingUnitIsReportedAfterFourTransmissions) {
    SimProcess sim;
    // --reject-every 1 makes the simulator reject every message, so the link's own opening
    // messages are rejected too.
    ASSERT_TRUE(sim.start({"--reject-every", "1"}));
    test::PtyLink rig(sim.link);
    rig.link.togglePort();
    ASSERT_TRUE(rig.runUntil([&] { return !rig.host.messages.empty(); }, 4));
    EXPECT_EQ(rig.host.messages[0].text, "Quorvel unit can not process message.");
}

TEST(PtyLink, ASilentUnitIsGivenUpAfterFourProbes) {
    SimProcess sim;
    // --silent-after 0 makes the unit answer nothing from the start.
    ASSERT_TRUE(sim.start({"--silent-after", "0"}));
    test::PtyLink rig(sim.link);
    rig.link.toggleLinkLog();
    rig.link.togglePort();
    ASSERT_TRUE(rig.runUntil([&] { return !rig.host.messages.empty(); }, 6));
    EXPECT_TRUE(rig.host.messages[0].text.startsWith("The Quorvel unit is not responding."));
    EXPECT_FALSE(rig.link.portOpen());
    // Exactly four probes are logged before the link gives up and closes the port.
    EXPECT_EQ(rig.logText().count("DO YOU HEAR ME"), 4);
}

TEST(PtyLink, FindsTheUnitAtTheOtherRate) {
    SimProcess sim;
    // The simulator runs at 19200 while PtyLink starts the link at 115200, so contact comes only
    // at the other rate.
    ASSERT_TRUE(sim.start({"--baud", "19200"}));
    test::PtyLink rig(sim.link);
    ASSERT_TRUE(rig.openAndSettle());
    EXPECT_EQ(rig.link.baud(), "19200");
    EXPECT_EQ(rig.link.view().aboutTexts[2], "Core Version ...  1.5.00");
    EXPECT_TRUE(rig.host.messages.empty());
}

TEST(PtyLink, AShutdownClosesThePortAndAPulledCableIsLostContact) {
    {
        SimProcess sim;
        ASSERT_TRUE(sim.start({}));
        test::PtyLink rig(sim.link);
        ASSERT_TRUE(rig.openAndSettle());
        // SIGUSR1 is the power switch. The port closes, counted as closed by the user, with no
        // message box.
        sim.signal(SIGUSR1);
        ASSERT_TRUE(rig.runUntil([&] { return !rig.link.portOpen(); }, 4));
        EXPECT_TRUE(rig.link.portClosedByUser());
        EXPECT_TRUE(rig.host.messages.empty());
    }
    SimProcess sim;
    ASSERT_TRUE(sim.start({}));
    test::PtyLink rig(sim.link);
    ASSERT_TRUE(rig.openAndSettle());
    // SIGUSR2 pulls the cable. The message names the link path, since PtyLink opens that device
    // rather than a COM number.
    sim.signal(SIGUSR2);
    ASSERT_TRUE(rig.runUntil([&] { return !rig.link.portOpen(); }, 3));
    ASSERT_FALSE(rig.host.messages.empty());
    EXPECT_EQ(rig.host.messages[0].text, "Lost contact with " + sim.link + " port.");
}

#endif // QUORVEL_SIM
