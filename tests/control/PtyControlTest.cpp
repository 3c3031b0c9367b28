// Device control end to end: quorvel-sim serves a unit on a pseudo-terminal, the link reaches it
// through the real serial port, and time is real.

#include "ControlRig.h"
#include "RealClockHost.h"
#include "SimProcess.h"
#include "control/DeviceControl.h"
#include "link/StandaloneLink.h"
#include "platform/QtSerialPort.h"
#include "sim/UnitFlash.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#ifndef QUORVEL_SIM
TEST(PtyControl, NeedsTheSimulatedUnit) {
    GTEST_SKIP() << "quorvel-sim is not built";
}
#else

using namespace quorvel;

namespace {

using test::RealClockHost;

struct PtyControlParts {
    test::TempAppFolder dir;
    RealClockHost host;
    QtSerialPort port;
};

class PtyControlRig : public PtyControlParts, public StandaloneLink, public StandaloneControl {
  public:
    PtyControlRig(const QString& device, const std::vector<SegmentRecord>& segments)
        : StandaloneLink(host, dir.folder()), StandaloneControl(*this, host, dir.folder()),
          driver(link, port) {
        setSegments(segments);
        useDevice(device);
        state.baud = "115200";
        link.setPorts(&port);
        host.onYield = [this] { driver.pump(); };
        link.toggleLinkLog();
    }
    bool openAndSettle() {
        link.togglePort();
        return link.portOpen() &&
               driver.runUntil([&] { return idle() && state.unitVersion != 0; }, 4);
    }
    template <typename Condition> bool runUntil(Condition condition, double seconds) {
        return driver.runUntil(condition, seconds);
    }
    // The segments sent in run-segment messages, by their time in seconds, from the link log.
    QString segmentsSent() const {
        QFile f(state.log.path());
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out;
        const QStringList lines = QString::fromLatin1(f.readAll()).split('\n');
        for (int i = 0; i + 1 < lines.size(); ++i) {
            if (!lines[i].contains(": Run segment BAUD")) continue;
            const QStringList bytes = lines[i + 1].split(':');
            out << QString::number(bytes.value(4).toInt(nullptr, 16) / 10);
        }
        return out.join(' ');
    }

    RealTimeDriver driver;
};

struct SimProcess : test::SimProcess {
    SimProcess() : test::SimProcess(QUORVEL_SIM) {}
};

std::vector<SegmentRecord> segments(int count) {
    std::vector<SegmentRecord> out;
    for (int k = 1; k <= count; ++k)
        out.push_back(test::timedSegment(k));
    return out;
}

} // namespace

TEST(PtyControl, RunsARangeWithALoopThenStopsARun) {
    SimProcess sim;
    ASSERT_TRUE(sim.start({}));
    std::vector<SegmentRecord> s = segments(4);
    s[1] = test::looping(s[1], 2, 2);
    PtyControlRig rig(sim.link, s);
    ASSERT_TRUE(rig.openAndSettle());
    rig.editor.segmentBoxTexts = {"1", "3"};
    EXPECT_TRUE(rig.control.runSegments(RunMode::Range));
    EXPECT_EQ(rig.segmentsSent(), "1 2 3 2 3");

    // A whole-session run stopped once two more segments went out.
    const auto pump = rig.host.onYield;
    rig.host.onYield = [&] {
        pump();
        if (rig.controlState.segmentsSent == 2 && !rig.controlState.runStop) rig.control.stop();
    };
    EXPECT_FALSE(rig.control.runSegments(RunMode::WholeSession));
    rig.host.onYield = pump;
    EXPECT_TRUE(rig.runUntil([&] { return rig.idle(); }, 2));
    EXPECT_EQ(rig.segmentsSent(), "1 2 3 2 3 1 2");
    EXPECT_TRUE(rig.host.messages.empty());
}

TEST(PtyControl, WaitsWhileTheUnitAsksToWait) {
    SimProcess sim;
    ASSERT_TRUE(sim.start({"--wait-tenths", "3"}));
    PtyControlRig rig(sim.link, segments(3));
    ASSERT_TRUE(rig.openAndSettle());
    rig.editor.segmentBoxTexts = {"1", "3"};
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(rig.control.runSegments(RunMode::Range));
    EXPECT_EQ(rig.segmentsSent(), "1 2 3");
    EXPECT_GE(clock.elapsed(), 900); // three waits of 0.3 s
}

TEST(PtyControl, ReadsTheStoredSessionsHeader) {
    UnitFlash flash;
    const HeaderLines lines{"ID1", QString(70, 'T'), "Author", "2026", "0:30", QString(50, 'd')};
    test::storeSessionHeader(flash, lines);
    test::TempAppFolder images;
    const QString image = images.path() + "/unit.bin";
    ASSERT_TRUE(flash.saveImage(image, nullptr));

    SimProcess sim;
    ASSERT_TRUE(sim.start({"--flash", image}));
    PtyControlRig rig(sim.link, segments(1));
    ASSERT_TRUE(rig.openAndSettle());
    bool shown = false;
    rig.control.hooks.headerReceived = [&] { shown = true; };
    rig.control.getSessionHeader();
    ASSERT_TRUE(rig.runUntil([&] { return shown; }, 3));
    EXPECT_EQ(rig.session.headerLines, lines);
}

#endif
