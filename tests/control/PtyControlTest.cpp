// Device control end to end: quorvel-sim serves a unit on a pseudo-terminal, the link reaches it
// through the real serial port, and time is real.

#include "../link/PtyLink.h"
#include "ControlRig.h"
#include "SimProcess.h"
#include "control/DeviceControl.h"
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

class PtyControlRig : public test::PtyLink, public StandaloneControl {
  public:
    PtyControlRig(const QString& device, const std::vector<SegmentRecord>& segments)
        : PtyLink(device), StandaloneControl(*this, host, dir.folder()) {
        setSegments(segments);
        link.toggleLinkLog();
    }
    // Runs the segments as the menu command does, until the run has ended.
    bool play(RunMode mode) {
        control.runSegments(mode);
        return runUntil([&] { return !slot.busy(); }, 10);
    }
    // The segments sent in run-segment messages, by their time in seconds, from the link log.
    QString segmentsSent() {
        QFile f(link.log().path());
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
    ASSERT_TRUE(rig.play(RunMode::Range));
    EXPECT_EQ(rig.segmentsSent(), "1 2 3 2 3 2 3");

    // A whole-session run stopped once two of its segments went out, as a click on Stop would
    // (from the event loop).
    QObject::connect(
        &rig.control, &DeviceControl::changed, &rig.control,
        [&] {
            if (rig.slot.busy() && rig.controlState.segmentsSent == 2) rig.control.stop();
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(rig.play(RunMode::WholeSession));
    EXPECT_TRUE(rig.runUntil([&] { return rig.idle(); }, 2));
    EXPECT_EQ(rig.segmentsSent(), "1 2 3 2 3 2 3 1 2");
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
    ASSERT_TRUE(rig.play(RunMode::Range));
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
    QObject::connect(&rig.control, &DeviceControl::headerReceived, [&] { shown = true; });
    rig.control.getSessionHeader();
    ASSERT_TRUE(rig.runUntil([&] { return shown; }, 3));
    EXPECT_EQ(rig.session.headerLines, lines);
}

#endif
