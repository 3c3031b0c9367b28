// The link end to end: quorvel-sim serves a unit on a pseudo-terminal, the link reaches it
// through the real serial port, and time is real.

#include "RealClockHost.h"
#include "SimProcess.h"
#include "link/StandaloneLink.h"
#include "platform/QtSerialPort.h"
#include "platform/ScriptedHost.h"
#include "sim/UnitFlash.h"
#include "support/TempAppFolder.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifndef QUORVEL_SIM
TEST(PtyLink, NeedsTheSimulatedUnit) {
    GTEST_SKIP() << "quorvel-sim is not built";
}
#else

using namespace quorvel;

namespace {

struct SimProcess : test::SimProcess {
    SimProcess() : test::SimProcess(QUORVEL_SIM) {}
};

using test::RealClockHost;

struct PtyRigParts {
    test::TempAppFolder dir;
    RealClockHost host;
    QtSerialPort port;
};

// The link as the editor runs it: the 10 ms timer, the port's data signal, a real clock.
class PtyRig : public PtyRigParts, public StandaloneLink {
  public:
    explicit PtyRig(const QString& device)
        : StandaloneLink(host, dir.folder()), driver(link, port) {
        useDevice(device);
        state.baud = "115200";
        link.setPorts(&port);
        host.onYield = [this] { driver.pump(); };
    }
    // Opens the port and waits until the unit's version and settings are in.
    bool openAndSettle() {
        link.togglePort();
        return link.portOpen() && driver.runUntil([&] { return settled(); }, 4);
    }
    bool settled() const { return idle() && state.unitVersion != 0; }
    template <typename Condition> bool runUntil(Condition condition, double seconds) {
        return driver.runUntil(condition, seconds);
    }
    QString logText() const {
        QFile f(state.log.path());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    RealTimeDriver driver;
};

} // namespace

TEST(PtyLink, OpensReadsTheUnitProgramsItAndLogsTheExchange) {
    SimProcess sim;
    ASSERT_TRUE(sim.start({}));
    PtyRig rig(sim.link);
    rig.link.toggleLinkLog();
    ASSERT_TRUE(rig.openAndSettle());
    EXPECT_EQ(rig.state.view.aboutTexts[1], "OS Version ...  2.0.03");
    EXPECT_EQ(rig.state.view.aboutTexts[2], "Core Version ...  1.5.00");
    EXPECT_EQ(rig.settings.updateRate, 7812);
    rig.link.storeSettingsBlock();
    // More than the queue holds: the senders beyond 64 wait while the link works through them.
    const QByteArray data(64, '\x5A');
    for (int i = 0; i < 100; ++i)
        rig.link.queue(
            *addressDataMessage(CommandCode::ProgramSessionFlash, 0x6C00 + 64 * i, data));
    EXPECT_LE(rig.state.queue.count(), 64);
    ASSERT_TRUE(rig.runUntil([&] { return rig.idle(); }, 5));
    rig.runUntil([] { return false; }, 0.3);
    EXPECT_EQ(rig.state.view.indicatorColour, 0x00FF00u);
    const QString log = rig.logText();
    EXPECT_TRUE(log.contains(": Programming Session FLASH at 2A00 BAUD 115200\nA3:35:47:2A:00:"));
    EXPECT_TRUE(log.contains(" : Received Message :Sent message okay BAUD 115200\n"
                             "A3:40:04:A1:01:88\n"));
    EXPECT_EQ(log.count("Received Message :Sent message okay"), 2 + 100);
    EXPECT_TRUE(rig.host.messages.empty());
}

TEST(PtyLink, ARejectingUnitIsReportedAfterFourTransmissions) {
    SimProcess sim;
    ASSERT_TRUE(sim.start({"--reject-every", "1"}));
    PtyRig rig(sim.link);
    rig.link.togglePort();
    ASSERT_TRUE(rig.runUntil([&] { return !rig.host.messages.empty(); }, 4));
    EXPECT_EQ(rig.host.messages[0].text, "Quorvel unit can not process message.");
    EXPECT_EQ(rig.state.linkFlowState, 10);
}

TEST(PtyLink, ASilentUnitIsGivenUpAfterFourProbes) {
    SimProcess sim;
    ASSERT_TRUE(sim.start({"--silent-after", "0"}));
    PtyRig rig(sim.link);
    rig.link.toggleLinkLog();
    rig.link.togglePort();
    ASSERT_TRUE(rig.runUntil([&] { return !rig.host.messages.empty(); }, 6));
    EXPECT_TRUE(rig.host.messages[0].text.startsWith("The Quorvel unit is not responding."));
    EXPECT_FALSE(rig.link.portOpen());
    EXPECT_EQ(rig.logText().count("DO YOU HEAR ME"), 4);
}

TEST(PtyLink, FindsTheUnitAtTheOtherRate) {
    SimProcess sim;
    ASSERT_TRUE(sim.start({"--baud", "19200"}));
    PtyRig rig(sim.link);
    ASSERT_TRUE(rig.openAndSettle());
    EXPECT_EQ(rig.state.baud, "19200");
    EXPECT_EQ(rig.state.view.aboutTexts[2], "Core Version ...  1.5.00");
    EXPECT_TRUE(rig.host.messages.empty());
}

TEST(PtyLink, AShutdownClosesThePortAndAPulledCableIsLostContact) {
    {
        SimProcess sim;
        ASSERT_TRUE(sim.start({}));
        PtyRig rig(sim.link);
        ASSERT_TRUE(rig.openAndSettle());
        sim.signal(SIGUSR1);
        ASSERT_TRUE(rig.runUntil([&] { return rig.state.shutdownPending; }, 2));
        ASSERT_TRUE(rig.runUntil([&] { return !rig.link.portOpen(); }, 3));
        EXPECT_TRUE(rig.state.portClosedByUser);
        EXPECT_TRUE(rig.host.messages.empty());
    }
    SimProcess sim;
    ASSERT_TRUE(sim.start({}));
    PtyRig rig(sim.link);
    ASSERT_TRUE(rig.openAndSettle());
    sim.signal(SIGUSR2);
    ASSERT_TRUE(rig.runUntil([&] { return !rig.link.portOpen(); }, 3));
    ASSERT_FALSE(rig.host.messages.empty());
    EXPECT_EQ(rig.host.messages[0].text, "Lost contact with COM1 port.");
}

TEST(PtyLink, ReadsASessionTableThatSpansTwoBlocks) {
    QTemporaryDir images;
    const QString image = images.filePath("unit.img");
    UnitFlash flash;
    QByteArray table;
    for (int i = 0; i <= 40; ++i) {
        const int address = 0x6C00 + 0x100 * i;
        table += char(address >> 8);
        table += char(address & 0xFF);
    }
    flash.poke(0xEC00, table);
    QString error;
    ASSERT_TRUE(flash.saveImage(image, &error)) << error.toStdString();

    SimProcess sim;
    ASSERT_TRUE(sim.start({"--flash", image}));
    PtyRig rig(sim.link);
    ASSERT_TRUE(rig.openAndSettle());
    rig.link.requestSessionTable();
    ASSERT_TRUE(rig.runUntil([&] { return !rig.state.readingSessionTable; }, 3));
    EXPECT_EQ(rig.state.sessionCount, 40);
    EXPECT_EQ(rig.state.nextFreeAddress, 0x6C00 + 0x100 * 40);
}

#endif // QUORVEL_SIM
