// Opening and closing the port, examining ports, the start-up port test and automatic detection.

#include "LinkRig.h"
#include "platform/BridgeDiscovery.h"
#include "session/StartupLog.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

const PortOpenResult InUse{PortOpenError::InUse, "Access denied"};
const PortOpenResult Missing{PortOpenError::NoSuchPort, "No such file or directory"};

// A sysfs tree holding one CP2102 bridge at ttyUSB0 (the layout the kernel uses).
class FakeBridge {
  public:
    QString root() const { return dir_.path(); }
    void plug(const QString& serial) {
        QDir(root()).mkpath("devices/usb1/1-1/1-1:1.0/ttyUSB0");
        write("devices/usb1/1-1/idVendor", "10c4");
        write("devices/usb1/1-1/idProduct", "82f9");
        write("devices/usb1/1-1/serial", serial);
        QDir(root()).mkpath("class/tty/ttyUSB0");
        QFile::link("../../../devices/usb1/1-1/1-1:1.0/ttyUSB0",
                    root() + "/class/tty/ttyUSB0/device");
    }
    void unplug() { QDir(root() + "/class/tty/ttyUSB0").removeRecursively(); }

  private:
    void write(const QString& name, const QString& text) {
        QFile f(root() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8() + "\n");
    }
    QTemporaryDir dir_;
};

} // namespace

TEST(PortMenu, OpensClosesAndReportsAPortThatIsNotThere) {
    LinkRig rig(LinkRig::Peer::Script);
    rig.scripted.openResults["/dev/scripted"] = Missing;
    rig.link.mnuAccessCommPort_Click();
    EXPECT_FALSE(rig.link.portOpen());
    EXPECT_EQ(rig.host.statusTexts.back().text, "Can't connect to Port4");
    EXPECT_EQ(rig.host.messageTexts(), QStringList{"COM4 is not available.\nNo such file or "
                                                   "directory\nPlease selet a new COM port."});

    rig.scripted.openResults.clear();
    rig.link.mnuAccessCommPort_Click();
    EXPECT_TRUE(rig.link.portOpen());
    EXPECT_EQ(rig.state.view.mnuAccessCommPortCaption, "Close COM Port");
    rig.link.mnuAccessCommPort_Click();
    EXPECT_FALSE(rig.link.portOpen());
    EXPECT_TRUE(rig.state.PortClosedByUser);
    EXPECT_EQ(rig.state.view.mnuAccessCommPortCaption, "Open COM Port");
    EXPECT_EQ(rig.state.view.shpCirkl, 0x0000FFu);
    EXPECT_EQ(rig.host.statusTexts.back().text, "COM4 port is closed.");
}

TEST(PortMenu, ClosingWithASilentUnitWaitsAtMostFiveSeconds) {
    LinkRig rig(LinkRig::Peer::Script);
    ASSERT_TRUE(rig.open());
    rig.ticksOnYield = false;
    for (int i = 0; i < 20; ++i)
        rig.queueProgram(0x6C00 + 64 * i);
    rig.ticksOnYield = true;
    const double start = rig.now();
    rig.link.mnuAccessCommPort_Click();
    EXPECT_FALSE(rig.link.portOpen());
    EXPECT_LE(rig.now() - start, 5.1);
    EXPECT_TRUE(rig.state.queue.empty());
}

TEST(PortMenu, SendersAskToOpenAClosedPort) {
    LinkRig rig(LinkRig::Peer::Script);
    rig.host.answers = {Answer::No};
    EXPECT_FALSE(rig.link.SendModeChange(3));
    EXPECT_EQ(rig.host.messageTexts(),
              QStringList{"The serial port is not open.\nDo you want to open it?"});
    EXPECT_TRUE(rig.scripted.written.isEmpty());

    rig.host.answers = {Answer::Yes};
    EXPECT_TRUE(rig.link.SendModeChange(9));
    EXPECT_EQ(rig.state.view.mnuAccessCommPortCaption, "Close COM Port");
    rig.runFor(0.05);
    EXPECT_EQ(rig.scripted.frames.front(), ControlMessage(0x24).bytes());
    // The mode change follows the port's own requests once they are answered; clamped to 5.
    rig.state.queue.clear();
    rig.link.SendModeChange(-2);
    EXPECT_EQ(rig.state.queue.takeOldest().bytes(), ControlMessage(0x1C, 0).bytes());
}

TEST(PortExamination, ColoursEachNumberByWhatOpeningItFound) {
    LinkRig rig(LinkRig::Peer::Script);
    rig.ports.point(2, "/dev/ttyS1");
    rig.ports.point(3, "/dev/ttyS2");
    rig.scripted.openResults["/dev/ttyS2"] = InUse;
    rig.link.mnuSetCommPort_Click();
    const auto& panel = rig.state.view.fraSelctPort;
    EXPECT_TRUE(panel.visible);
    EXPECT_FALSE(panel.examining);
    EXPECT_EQ(panel.caption, "Available Ports");
    EXPECT_FALSE(rig.state.LinkPaused);
    EXPECT_EQ(panel.optPortNum[1].colour, 0u);
    EXPECT_EQ(panel.optPortNum[1].devicePath, "/dev/ttyS1");
    EXPECT_EQ(panel.optPortNum[2].colour, 0xC0FFFFu);
    EXPECT_EQ(panel.optPortNum[3].colour, 0u); // COM4: the scripted device
    EXPECT_EQ(panel.optPortNum[0].colour, 0xC0C0FFu);
    EXPECT_EQ(panel.selected, 4);
    EXPECT_FALSE(rig.link.portOpen());

    rig.link.optPortNum_Click(2);
    EXPECT_EQ(rig.settings.portNumber, 2);
    EXPECT_FALSE(panel.visible);
}

TEST(PortExamination, AnAbandonedExaminationLeavesTheLinkRunning) {
    LinkRig rig(LinkRig::Peer::Script);
    auto tickingYield = rig.host.onYield;
    rig.host.onYield = [&] {
        tickingYield();
        rig.link.fraSelctPort_Cancel();
    };
    rig.link.mnuSetCommPort_Click();
    EXPECT_FALSE(rig.state.LinkPaused);
    EXPECT_TRUE(rig.scripted.opened.empty());
}

TEST(StartupPortTest, WritesOneLinePerPort) {
    LinkRig rig(LinkRig::Peer::Script);
    StartupLog log(rig.host, rig.dir.folder());
    ASSERT_TRUE(log.start());
    rig.link.setStartupLog(&log);
    rig.ports.point(1, "/dev/ttyS0");
    rig.ports.point(2, "/dev/ttyS1");
    rig.ports.point(3, "/dev/odd");
    rig.scripted.openResults["/dev/ttyS1"] = InUse;
    rig.scripted.openResults["/dev/odd"] = {PortOpenError::Other, "I/O error"};
    rig.link.TestComPorts();
    log.close();
    const QString text = QString::fromUtf8(rig.dir.read(StartupLogFileName));
    EXPECT_TRUE(text.contains("    Testing COM Ports\n"));
    EXPECT_TRUE(text.contains("    COM1 is available.\n"));
    EXPECT_TRUE(text.contains("    COM2 is open by another process.\n"));
    EXPECT_TRUE(text.contains("    Port closed with unhandled error (1) on COM3\n"));
    EXPECT_TRUE(text.contains("    COM4 is available.\n"));
    EXPECT_TRUE(text.contains("    COM16 is not available.\n"));
    EXPECT_EQ(std::count(rig.scripted.opened.begin(), rig.scripted.opened.end(), "/dev/odd"), 3);
    EXPECT_FALSE(rig.link.portOpen());
}

TEST(AutoDetection, OpensTheBridgeNoticesItLeavingAndComesBack) {
    LinkRig rig;
    rig.link.setPorts(rig.simPort.get(), rig.simPort.get());
    FakeBridge sys;
    BridgeDiscovery discovery(sys.root(), "/dev");
    rig.link.setBridgeDiscovery(&discovery);
    rig.settings.autoPortDetect = true;
    rig.state.Baud = "115200";

    rig.runFor(2.5); // nothing plugged: the two bridge families are looked for in turn
    EXPECT_FALSE(rig.link.portOpen());
    const bool family = rig.state.LookForCP2102;
    rig.runFor(1.05);
    EXPECT_NE(rig.state.LookForCP2102, family);

    sys.plug("0001A2B3C4");
    ASSERT_TRUE(rig.runUntil([&] { return rig.link.portOpen(); }, 3));
    EXPECT_EQ(rig.settings.portNumber, 1);
    EXPECT_EQ(rig.state.view.lblAbout[9], "VID = 10C4   PID = 82F9");
    EXPECT_EQ(rig.state.view.lblAbout[3], "Quorvel Serial # A2B3C4");
    EXPECT_TRUE(rig.state.view.txtUSBinfo.startsWith("There is one Quorvel on the USB interface."));

    sys.unplug();
    ASSERT_TRUE(rig.runUntil([&] { return !rig.link.portOpen(); }, 2));
    EXPECT_TRUE(rig.host.messages.empty());
    EXPECT_FALSE(rig.state.PortClosedByUser);

    sys.plug("0001A2B3C4");
    ASSERT_TRUE(rig.runUntil([&] { return rig.link.portOpen(); }, 4));

    // Closed by the user: detection leaves it closed until the user opens it again.
    rig.link.mnuAccessCommPort_Click();
    rig.runFor(2);
    EXPECT_FALSE(rig.link.portOpen());
    rig.link.mnuAccessCommPort_Click();
    EXPECT_TRUE(rig.state.OpenRequested);
    ASSERT_TRUE(rig.runUntil([&] { return rig.link.portOpen(); }, 2));
    rig.link.mnuAccessCommPort_Click();
    rig.runFor(2);
    EXPECT_FALSE(rig.link.portOpen());
}

TEST(AutoDetection, AShutdownUnitIsNotReopened) {
    LinkRig rig;
    rig.link.setPorts(rig.simPort.get(), rig.simPort.get());
    FakeBridge sys;
    sys.plug("77");
    BridgeDiscovery discovery(sys.root(), "/dev");
    rig.link.setBridgeDiscovery(&discovery);
    rig.settings.autoPortDetect = true;
    rig.state.Baud = "115200";
    ASSERT_TRUE(rig.runUntil([&] { return rig.link.portOpen() && rig.state.UnitVersion; }, 3));
    rig.unit->shutDown(rig.now());
    ASSERT_TRUE(rig.runUntil([&] { return !rig.link.portOpen(); }, 3));
    rig.runFor(3);
    EXPECT_FALSE(rig.link.portOpen());
    EXPECT_TRUE(rig.state.PortClosedByUser);
}
