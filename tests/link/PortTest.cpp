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

// Canned open failures. Putting one in openResults for a device makes ScriptedPort::open return it
// and leave the port closed.
const PortOpenResult InUse{PortOpenError::InUse, "Access denied"};
const PortOpenResult Missing{PortOpenError::NoSuchPort, "No such file or directory"};

// A sysfs tree holding one CP2102 bridge at ttyUSB0 (the layout the kernel uses).
class FakeBridge {
  public:
    // The fake sysfs root. The temporary folder and everything under it are removed when the
    // FakeBridge goes.
    QString root() const { return dir_.path(); }
    // Builds three things: the tty's device folder, the vendor, product and serial attributes two
    // levels above it, and a class/tty entry whose device link points back. Discovery therefore
    // has to go from the class entry through the link to reach the attributes.
    void plug(const QString& serial) {
        QDir(root()).mkpath("devices/usb1/1-1/1-1:1.0/ttyUSB0");
        write("devices/usb1/1-1/idVendor", "10c4");
        write("devices/usb1/1-1/idProduct", "82f9");
        write("devices/usb1/1-1/serial", serial);
        QDir(root()).mkpath("class/tty/ttyUSB0");
        // The target is relative to class/tty/ttyUSB0, so the three steps up reach the root before
        // it descends into devices.
        QFile::link("../../../devices/usb1/1-1/1-1:1.0/ttyUSB0",
                    root() + "/class/tty/ttyUSB0/device");
    }
    // Only the class/tty entry holding the device link is removed; the devices tree stays, so a
    // later plug can recreate the entry and its link.
    void unplug() { QDir(root() + "/class/tty/ttyUSB0").removeRecursively(); }

  private:
    void write(const QString& name, const QString& text) {
        QFile f(root() + "/" + name);
        // ASSERT_TRUE in a void helper fails the test and returns from write without writing
        // anything.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A newline follows the text, as in kernel attribute files.
        f.write(text.toUtf8() + "\n");
    }
    QTemporaryDir dir_;
};

} // namespace

// First the scripted device's open is made to fail. The link must report that to the status line,
// a message box and portOpenError. Once the failure is removed it must open, and then close on a
// second toggle.
TEST(PortMenu, OpensClosesAndReportsAPortThatIsNotThere) {
    LinkRig rig(LinkRig::Peer::Script);
    rig.scripted.openResults["/dev/scripted"] = Missing;
    rig.link.togglePort();
    EXPECT_FALSE(rig.link.portOpen());
    EXPECT_EQ(rig.host.statusTexts.back().text, "Can't connect to Port4");
    EXPECT_EQ(rig.host.messageTexts(), QStringList{"COM4 is not available.\nNo such file or "
                                                   "directory\nPlease selet a new COM port."});
    EXPECT_EQ(rig.link.portOpenError(), "No such file or directory");

    rig.scripted.openResults.clear();
    // Every frame gets a status reply, so the opening exchange completes and nothing is
    // outstanding when the port is closed.
    rig.scripted.responder = [](const QByteArray&) { return unitStatus(0xA1); };
    rig.link.togglePort();
    EXPECT_TRUE(rig.link.portOpen());
    EXPECT_EQ(rig.link.view().openPortCaption, "Close COM Port");
    rig.link.togglePort();
    // The port closes once what was queued has gone and the line has drained.
    ASSERT_TRUE(rig.runUntil([&] { return !rig.link.portOpen(); }, 1));
    EXPECT_TRUE(rig.link.portClosedByUser());
    EXPECT_EQ(rig.link.view().openPortCaption, "Open COM Port");
    EXPECT_EQ(rig.link.view().indicatorColour, 0x0000FFu);
    EXPECT_EQ(rig.host.statusTexts.back().text, "COM4 port is closed.");
}

// No responder is set, so nothing is ever answered. Twenty programming messages stay outstanding,
// and the close must still finish within about five seconds and leave the queue empty.
TEST(PortMenu, ClosingWithASilentUnitWaitsAtMostFiveSeconds) {
    LinkRig rig(LinkRig::Peer::Script);
    ASSERT_TRUE(rig.open());
    for (int i = 0; i < 20; ++i)
        rig.sendProgram(0x6C00 + 64 * i);
    const double start = rig.now();
    rig.link.togglePort();
    ASSERT_TRUE(rig.runUntil([&] { return !rig.link.portOpen(); }, 10));
    EXPECT_LE(rig.now() - start, 5.1);
    EXPECT_EQ(rig.link.queued(), 0);
}

TEST(PortMenu, CommandsAskToOpenAClosedPortAndNothingIsSentWhileItIsClosed) {
    LinkRig rig(LinkRig::Peer::Script);
    rig.host.answers = {Answer::No};
    // With the answer No, the port stays closed and one question is shown. A mode change then
    // returns ticket 0 without writing or queueing anything.
    EXPECT_FALSE(checkPortOpen(rig.link, rig.host));
    EXPECT_EQ(rig.host.messageTexts(),
              QStringList{"The serial port is not open.\nDo you want to open it?"});
    EXPECT_EQ(rig.link.sendModeChange(3), 0u);
    EXPECT_TRUE(rig.scripted.written.isEmpty());
    EXPECT_EQ(rig.link.queued(), 0);

    rig.host.answers = {Answer::Yes};
    // With Yes, the port is opened and the first frame on the line is controlMessage(0x24).
    EXPECT_TRUE(checkPortOpen(rig.link, rig.host));
    EXPECT_EQ(rig.link.view().openPortCaption, "Close COM Port");
    EXPECT_EQ(rig.scripted.frames.front(), controlMessage(0x24).bytes());
    // The mode change follows the port's own requests; clamped to 0..5.
    rig.scripted.responder = [](const QByteArray&) { return unitStatus(0xA1); };
    rig.link.sendModeChange(-2);
    rig.link.sendModeChange(9);
    ASSERT_TRUE(rig.runUntil([&] { return rig.link.idle(); }, 1));
    const auto& frames = rig.scripted.frames;
    ASSERT_GE(frames.size(), 2u);
    // Worked: -2 is clamped to 0 and 9 to 5, and they arrive in the order sent as the last two
    // frames.
    EXPECT_EQ(frames[frames.size() - 2], controlMessage(0x1C, 0).bytes());
    EXPECT_EQ(frames.back(), controlMessage(0x1C, 5).bytes());
}

TEST(PortExamination, ColoursEachNumberByWhatOpeningItFound) {
    LinkRig rig(LinkRig::Peer::Script);
    // COM2 opens fine, COM3 reports that it is in use, and COM1 is given no device.
    rig.ports.point(2, "/dev/ttyS1");
    rig.ports.point(3, "/dev/ttyS2");
    rig.scripted.openResults["/dev/ttyS2"] = InUse;
    rig.link.examinePorts();
    const auto& panel = rig.link.view().portPanel;
    // The panel says what it does, and the ports are examined a few ticks later.
    EXPECT_TRUE(panel.visible);
    EXPECT_TRUE(panel.examining);
    EXPECT_EQ(panel.caption, "Examining Ports");
    EXPECT_TRUE(rig.scripted.opened.empty());
    // 0.06 s of ticks is enough here for the examination to finish.
    rig.runFor(0.06);
    EXPECT_FALSE(panel.examining);
    EXPECT_EQ(panel.caption, "Available Ports");
    // Buttons are indexed by port number minus one: buttons[1] is COM2, buttons[2] the in-use
    // COM3, buttons[3] COM4, and buttons[0] COM1, which has no device and gets a colour of its
    // own.
    EXPECT_EQ(panel.buttons[1].colour, 0u);
    EXPECT_EQ(panel.buttons[1].devicePath, "/dev/ttyS1");
    EXPECT_EQ(panel.buttons[2].colour, 0xC0FFFFu);
    EXPECT_EQ(panel.buttons[3].colour, 0u); // COM4: the scripted device
    EXPECT_EQ(panel.buttons[0].colour, 0xC0C0FFu);
    // The selection is the port number already in the settings, not one chosen by the examination.
    EXPECT_EQ(panel.selected, 4);
    // Examination leaves the link's port closed.
    EXPECT_FALSE(rig.link.portOpen());

    // Choosing a number stores it in the settings and hides the panel.
    rig.link.choosePortNumber(2);
    EXPECT_EQ(rig.settings.portNumber, 2);
    EXPECT_FALSE(panel.visible);
}

TEST(PortExamination, AnAbandonedExaminationLeavesTheLinkRunning) {
    // Abandons the examination once by closing the panel and once by the cancel command. Each
    // happens after a single tick, before any port has been opened.
    for (bool byCancelCommand : {false, true}) {
        LinkRig rig(LinkRig::Peer::Script);
        rig.link.examinePorts();
        rig.tick();
        if (byCancelCommand)
            rig.link.cancelWaits();
        else
            rig.link.closePortPanel();
        // 0.2 s is well past the 0.06 s an examination takes when left alone, so a late opening
        // would show up in opened.
        rig.runFor(0.2);
        EXPECT_TRUE(rig.scripted.opened.empty());
        EXPECT_FALSE(rig.link.view().portPanel.visible);
        // The link is not left paused: the port opens and talks.
        ASSERT_TRUE(rig.open());
        EXPECT_FALSE(rig.scripted.frames.empty());
    }
}

// Ports 1 to 3 get devices: COM2 is in use and COM3 fails with another error. COM4 is the scripted
// device and higher numbers have none. Each port gives one line in the start-up log.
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
    rig.link.testComPorts();
    // The log is closed before its file is read back, so the read sees every line written.
    log.close();
    const QString text = QString::fromUtf8(rig.dir.read(StartupLogFileName));
    EXPECT_TRUE(text.contains("    Testing COM Ports\n"));
    EXPECT_TRUE(text.contains("    COM1 is available.\n"));
    EXPECT_TRUE(text.contains("    COM2 is open by another process.\n"));
    EXPECT_TRUE(text.contains("    Port closed with unhandled error (1) on COM3\n"));
    EXPECT_TRUE(text.contains("    COM4 is available.\n"));
    EXPECT_TRUE(text.contains("    COM16 is not available.\n"));
    // The port failing with another error is opened three times in all.
    EXPECT_EQ(std::count(rig.scripted.opened.begin(), rig.scripted.opened.end(), "/dev/odd"), 3);
    EXPECT_FALSE(rig.link.portOpen());
}

// Runs automatic detection with the simulated unit behind the port. Nothing is found at first, and
// a plugged bridge is opened as number 1. An unplug closes it silently and a replug reopens it. A
// close by the user stops detection from reopening it.
TEST(AutoDetection, OpensTheBridgeNoticesItLeavingAndComesBack) {
    LinkRig rig;
    rig.link.setPorts(rig.simPort.get(), rig.simPort.get());
    FakeBridge sys;
    // Discovery reads the fake sysfs tree and looks for the tty under /dev.
    BridgeDiscovery discovery(sys.root(), "/dev");
    rig.link.setBridgeDiscovery(&discovery);
    rig.settings.autoPortDetect = true;
    rig.link.setBaud("115200");
    StartupLog log(rig.host, rig.dir.folder());
    ASSERT_TRUE(log.start());
    rig.link.setStartupLog(&log);

    rig.runFor(2.5); // nothing plugged: the two bridge families are looked for in turn
    EXPECT_FALSE(rig.link.portOpen());
    log.close();
    const QString searched = QString::fromUtf8(rig.dir.read(StartupLogFileName));
    EXPECT_TRUE(searched.contains("Looking for CP2102 chip"));
    EXPECT_TRUE(searched.contains("Looking for TUSB3410 chip"));

    sys.plug("0001A2B3C4");
    ASSERT_TRUE(rig.runUntil([&] { return rig.link.portOpen(); }, 3));
    // The bridge that was found becomes port number 1.
    EXPECT_EQ(rig.settings.portNumber, 1);
    EXPECT_EQ(rig.link.view().aboutTexts[9], "VID = 10C4   PID = 82F9");
    // The serial 0001A2B3C4 appears in the about text as A2B3C4.
    EXPECT_EQ(rig.link.view().aboutTexts[3], "Quorvel Serial # A2B3C4");
    EXPECT_TRUE(
        rig.link.view().usbInfoText.startsWith("There is one Quorvel on the USB interface."));

    sys.unplug();
    // Unplugging closes the port within 2 s with no message box. It is not taken as a close by the
    // user, so detection may open the port again.
    ASSERT_TRUE(rig.runUntil([&] { return !rig.link.portOpen(); }, 2));
    EXPECT_TRUE(rig.host.messages.empty());
    EXPECT_FALSE(rig.link.portClosedByUser());

    sys.plug("0001A2B3C4");
    ASSERT_TRUE(rig.runUntil([&] { return rig.link.portOpen(); }, 4));

    // Closed by the user: detection leaves it closed until the user opens it again.
    rig.link.togglePort();
    // Two seconds pass with the bridge plugged in, and the port stays closed.
    rig.runFor(2);
    EXPECT_FALSE(rig.link.portOpen());
    rig.link.togglePort();
    // Opening by hand still works, and the next close by the user again keeps the port closed.
    ASSERT_TRUE(rig.runUntil([&] { return rig.link.portOpen(); }, 2));
    rig.link.togglePort();
    rig.runFor(2);
    EXPECT_FALSE(rig.link.portOpen());
}

// Without automatic detection, number 1 points at the bridge only once discovery has found it,
// which togglePort must do before opening. If the open fails, the message texts are printed.
TEST(BridgeDiscovery, APluggedInUnitHasItsNumberWhateverAutomaticDetectionIsSetTo) {
    LinkRig rig;
    rig.link.setPorts(rig.simPort.get(), rig.simPort.get());
    FakeBridge sys;
    sys.plug("0001A2B3C4");
    BridgeDiscovery discovery(sys.root(), "/dev");
    rig.link.setBridgeDiscovery(&discovery);
    ASSERT_FALSE(rig.settings.autoPortDetect);
    rig.settings.portNumber = 1;
    rig.link.togglePort(); // number 1 is the bridge only once it has been found
    EXPECT_TRUE(rig.link.portOpen()) << rig.host.messageTexts().join('|').toStdString();
    EXPECT_EQ(rig.ports.numberOf("/dev/ttyUSB0"), 1);
    rig.link.togglePort();

    // The port panel and the start-up test find it too.
    ASSERT_TRUE(rig.runUntil([&] { return !rig.link.portOpen(); }, 1));
    // Clearing the known bridges makes examinePorts find the bridge again and give it number 1.
    rig.ports.setBridges({});
    rig.link.examinePorts();
    rig.runFor(0.1);
    EXPECT_EQ(rig.ports.numberOf("/dev/ttyUSB0"), 1);
}

// With automatic detection on and no bridge present, detection must not close a port picked by
// number. After 3 s it is still open and the unit's version has been read.
TEST(AutoDetection, APortChosenByHandStaysOpen) {
    LinkRig rig;
    FakeBridge sys; // no bridge plugged in
    BridgeDiscovery discovery(sys.root(), "/dev");
    rig.link.setBridgeDiscovery(&discovery);
    rig.settings.autoPortDetect = true;
    rig.settings.portNumber = 4; // the simulated unit, no bridge
    rig.link.setBaud("115200");
    rig.link.togglePort();
    EXPECT_TRUE(rig.link.portOpen());
    rig.runFor(3);
    EXPECT_TRUE(rig.link.portOpen());
    EXPECT_NE(rig.link.unitVersion(), 0);
}

// A unit that shuts itself down counts as a close by the user, so the plugged bridge is not
// reopened over the next 3 s.
TEST(AutoDetection, AShutdownUnitIsNotReopened) {
    LinkRig rig;
    rig.link.setPorts(rig.simPort.get(), rig.simPort.get());
    FakeBridge sys;
    // Discovery finds the bridge even with a serial this short.
    sys.plug("77");
    BridgeDiscovery discovery(sys.root(), "/dev");
    rig.link.setBridgeDiscovery(&discovery);
    rig.settings.autoPortDetect = true;
    rig.link.setBaud("115200");
    // Waits for both the open and the unit's version, so the shutdown comes only after opening has
    // finished.
    ASSERT_TRUE(rig.runUntil([&] { return rig.link.portOpen() && rig.link.unitVersion(); }, 3));
    rig.unit->shutDown(rig.now());
    ASSERT_TRUE(rig.runUntil([&] { return !rig.link.portOpen(); }, 3));
    rig.runFor(3);
    EXPECT_FALSE(rig.link.portOpen());
    EXPECT_TRUE(rig.link.portClosedByUser());
}
