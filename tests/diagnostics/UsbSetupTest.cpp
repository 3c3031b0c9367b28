// "Manually install USB drivers" and `quorvel-cli devices`: what the checks find on a computer
// laid out like a real one, and what they advise.

#include "diagnostics/UsbSetupAdvice.h"
#include "platform/BridgeDiscovery.h"
#include "support/FakeSystemTree.h"

#include <QFileInfo>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace quorvel;
using quorvel::test::FakeSystemTree;

namespace {

// The kernel release the fake tree is laid out for; firmware updates and driver modules are looked
// for under folders named after it.
const QString Release = "6.1.0-test";
const QString CpById = "usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001A7-if00-port0";
// The closing words of the fixes that need the bridge to be detected afresh.
const QString Replug = "unplug the unit and plug it in again";

// A user other than the one who owns the tree's device files, so that who may open them is
// judged from their permission bits and group as for anyone, even when the tests run as root.
UserIdentity ann(std::vector<quint32> groups = {}) {
    // Without groups passed in, ann can get in only through the file's mode bits or an ACL entry.
    return {::getuid() + 4242, "ann", std::move(groups)};
}

// A fake computer: the file tree stands in for the system's root, so sysfs, /dev, udev, process,
// firmware and module paths are all read beneath it.
struct Computer {
    FakeSystemTree tree;

    UsbSetupSearch where(const UserIdentity& user = ann()) const {
        UsbSetupSearch w;
        w.root = tree.root();
        w.kernelRelease = Release;
        w.user = user;
        return w;
    }
    // Advice comes in two stages: gathering facts from the tree, then judging those facts. The
    // UsbSetupAdvice tests call the second stage alone, with facts built by hand.
    UsbSetupAdvice advice(const UserIdentity& user = ann()) const {
        return usbSetupAdvice(gatherUsbSetupFacts(where(user)));
    }
    QString firmwareFolder() const { return tree.path("lib/firmware"); }

    // A CP2102 at bus position 1-1 with serial 0001A7, bound to cp210x, with device ttyUSB0 and a
    // stable by-id name.
    void plugCp2102() {
        tree.plug({"10c4", "82f9", "1-1", "0001A7", "cp210x", "ttyUSB0", CpById, 0});
    }
    // A TUSB3410 at 1-2 with no serial number; by default no driver is bound and there is no
    // serial device.
    void plugTusb3410(const QString& driver = {}, const QString& tty = {}) {
        tree.plug({"0451", "3410", "1-2", {}, driver, tty, {}, 1});
    }
    // The device file's group: the serial group where the tests may give it one.
    QString deviceGroup(const QString& tty) const {
        // Changing the group needs root and an existing dialout group. Otherwise the file keeps
        // the group it was created with, and that group's name is returned.
        const QByteArray file = tree.path("dev/" + tty).toLocal8Bit();
        if (::geteuid() == 0)
            if (const group* g = ::getgrnam("dialout"))
                (void)::chown(file.constData(), -1, g->gr_gid);
        return QFileInfo(tree.path("dev/" + tty)).group();
    }
    // The numeric group, passed into ann's groups to grant her access through it.
    quint32 deviceGroupId(const QString& tty) const {
        return QFileInfo(tree.path("dev/" + tty)).groupId();
    }
};

} // namespace

TEST(UsbSetup, ABoundCp2102WithItsSerialDeviceIsReady) {
    Computer pc;
    pc.plugCp2102();
    // The udev record carries the ModemManager ignore flag and the uaccess tag, and the rule sits
    // in the distribution's rules folder.
    pc.tree.udevRecord(0, "E:ID_MM_DEVICE_IGNORE=1\nG:uaccess\nQ:uaccess\n");
    pc.tree.write("usr/lib/udev/rules.d/70-quorvel.rules");
    // ModemManager runs but holds another port, so it is reported without a fix being asked for.
    pc.tree.process(812, "ModemManager", "/dev/ttyS0");
    const QString group = pc.deviceGroup("ttyUSB0");
    // ann is put in the device file's group, so access comes through that group.
    const UsbSetupAdvice a = pc.advice(ann({pc.deviceGroupId("ttyUSB0")}));

    EXPECT_TRUE(a.ready);
    ASSERT_EQ(1u, a.bridges.size());
    const BridgeReport& r = a.bridges[0];
    EXPECT_EQ(r.title, "CP2102 (USB 10C4:82F9) at USB bus position 1-1, serial 0001A7");
    EXPECT_EQ(r.findings,
              (QStringList{
                  "Kernel driver: cp210x.", "Serial device: " + pc.tree.path("dev/ttyUSB0") + ".",
                  "Stable name: " + pc.tree.path("dev/serial/by-id/" + CpById) + ".",
                  "Access: you may open it (through the group '" + group + "').",
                  "ModemManager: running; udev tells it to leave this port alone.",
                  "Ready: yes, the editor can open " + pc.tree.path("dev/ttyUSB0") + "."}));
    EXPECT_TRUE(r.fixes.isEmpty());
    EXPECT_EQ(r.port, pc.tree.path("dev/ttyUSB0"));
    EXPECT_EQ(a.steps, QStringList{"Nothing is missing: the editor can reach the Quorvel on " +
                                   pc.tree.path("dev/ttyUSB0") + "."});
    // Driver and rule findings give paths as the computer sees them, without the fake tree's root,
    // unlike the bridge's own findings.
    EXPECT_TRUE(a.findings.contains("Bridge driver cp210x: found (/sys/bus/usb/drivers/cp210x)."));
    EXPECT_TRUE(a.findings.contains("Bridge driver ti_usb_3410_5052: not found."));
    EXPECT_TRUE(a.findings.contains(
        "Device rule 70-quorvel.rules: installed (/usr/lib/udev/rules.d/70-quorvel.rules)."));

    // The port search lists the same device.
    PortMap map;
    // Discovery reads the tree's sys and dev folders on its own and must agree with the advice
    // about the port.
    const BridgeSearch search =
        BridgeDiscovery(pc.tree.path("sys"), pc.tree.path("dev")).search(BridgeFamily::CP2102, map);
    ASSERT_EQ(1u, search.bridges.size());
    EXPECT_EQ(search.bridges[0].devicePath, r.port);
}

TEST(UsbSetup, ATusb3410WithoutFirmwareNamesTheFileAndWhereItGoes) {
    Computer pc;
    pc.plugTusb3410();
    // With no driver bound and no firmware anywhere, the only fix names the firmware file both
    // ways, and its folder.
    const UsbSetupAdvice a = pc.advice();
    EXPECT_FALSE(a.ready);
    ASSERT_EQ(1u, a.bridges.size());
    const BridgeReport& r = a.bridges[0];
    EXPECT_EQ(r.title, "TUSB3410 (USB 0451:3410) at USB bus position 1-2, no serial number");
    EXPECT_EQ(r.findings, (QStringList{"Kernel driver: none bound to it.", "Serial device: none.",
                                       "Firmware: not found (ti_usb-v0451-p3410.fw or ti_3410.fw "
                                       "in " +
                                           pc.firmwareFolder() + ").",
                                       "Ready: no."}));
    EXPECT_EQ(r.fixes, QStringList{"Put the firmware file ti_usb-v0451-p3410.fw (or ti_3410.fw) "
                                   "into " +
                                   pc.firmwareFolder() + "/, then " + Replug + "."});
    EXPECT_EQ(a.steps, QStringList{"Do what is listed for each bridge above, then check again."});

    // Plugged in, but no port for the link to open.
    PortMap map;
    // Without a serial device the bridge gives the link nothing to open, so discovery lists no
    // bridge.
    EXPECT_TRUE(BridgeDiscovery(pc.tree.path("sys"), pc.tree.path("dev"))
                    .search(BridgeFamily::TUSB3410, map)
                    .bridges.empty());
}

TEST(UsbSetup, ATusb3410WithFirmwareButNoDriverIsToldToLoadTheDriver) {
    // Wherever the kernel would find it, plain or compressed.
    for (const QString& firmware :
         QStringList{"lib/firmware/ti_3410.fw", "lib/firmware/ti_usb-v0451-p3410.fw.zst",
                     "lib/firmware/updates/" + Release + "/ti_3410.fw"}) {
        // Each firmware place gets a fresh computer, so no firmware written for an earlier place
        // is seen.
        Computer pc;
        pc.plugTusb3410();
        pc.tree.write(firmware);
        UsbSetupAdvice a = pc.advice();
        ASSERT_EQ(1u, a.bridges.size());
        EXPECT_TRUE(
            a.bridges[0].findings.contains("Firmware: found (" + pc.tree.path(firmware) + ")."))
            << firmware.toStdString();
        // Without the driver's module the kernel's modules are missing; with it, load it.
        EXPECT_EQ(a.bridges[0].fixes,
                  QStringList{"Install the driver modules of the running kernel (the package "
                              "linux-image-$(uname -r)), which hold ti_usb_3410_5052, then " +
                              Replug + "."});
        // With the module file present in the running kernel's tree, the advice changes from
        // installing modules to loading the driver.
        pc.tree.write("lib/modules/" + Release + "/kernel/drivers/usb/serial/ti_usb_3410_5052.ko");
        a = pc.advice();
        EXPECT_EQ(a.bridges[0].fixes,
                  QStringList{"Load the driver: run \"sudo modprobe ti_usb_3410_5052\", then " +
                              Replug + "."});
        // A driver that could be loaded is still not bound, so the bridge is not ready.
        EXPECT_FALSE(a.ready);
    }
}

TEST(UsbSetup, ASerialDeviceThisUserMayNotOpenSaysWhyAndHow) {
    Computer pc;
    pc.plugCp2102();
    const QString group = pc.deviceGroup("ttyUSB0");
    // The denial texts name the file's group; when that group's id is 0 the test is skipped.
    if (pc.deviceGroupId("ttyUSB0") == 0) GTEST_SKIP() << "the device file cannot have a group";
    const QString owner = QFileInfo(pc.tree.path("dev/ttyUSB0")).owner();
    // The opening shared by both denial findings; only the reason after the colon differs between
    // them.
    const QString denied = "Access: you may not open it (it belongs to " + owner +
                           " and the group '" + group + "', mode 0660): ";
    const QString join = "Or let your user open every serial device: run \"sudo usermod -aG " +
                         group + " ann\", then log out and log in again.";

    // Neither the device rule nor the group.
    UsbSetupAdvice a = pc.advice();
    EXPECT_FALSE(a.ready);
    const BridgeReport* r = &a.bridges[0];
    EXPECT_TRUE(r->findings.contains(denied +
                                     "the device rule 70-quorvel.rules is not installed; you are "
                                     "not in its group '" +
                                     group + "'."))
        << r->findings.join('\n').toStdString();
    // Two fixes, in this order: install the rule, then the group route as an alternative.
    EXPECT_EQ(r->fixes, (QStringList{"Install the device rule 70-quorvel.rules: install the "
                                     "Quorvel package again, or copy packaging/70-quorvel.rules of "
                                     "the Quorvel sources into /etc/udev/rules.d/ and run \"sudo "
                                     "udevadm control --reload-rules\"; then " +
                                         Replug + ".",
                                     join}));
    EXPECT_TRUE(r->findings.contains("Ready: no."));

    // The rule is installed and udev tagged the device, but this login is not the one at the
    // computer's screen (a remote login): "uaccess" did not grant it.
    pc.tree.write("etc/udev/rules.d/70-quorvel.rules");
    // Unlike the ready case's record, this one has G:uaccess but no Q:uaccess line, and no ACL
    // entry lets ann in.
    pc.tree.udevRecord(0, "E:ID_MM_DEVICE_IGNORE=1\nG:uaccess\n");
    a = pc.advice();
    r = &a.bridges[0];
    EXPECT_TRUE(r->findings.contains(
        denied +
        "'uaccess' grants it only to the user logged in at this computer's screen, and this login "
        "is not that one; you are not in its group '" +
        group + "'."));
    // With the rule installed, its fix gives way to starting the editor from a local desktop
    // login.
    EXPECT_EQ(r->fixes.first(),
              "Start the editor from a desktop login at this computer's own screen.");

    // In the group, as far as this login knows: may open it.
    EXPECT_TRUE(pc.advice(ann({pc.deviceGroupId("ttyUSB0")})).ready);
}

TEST(UsbSetup, ModemManagerHoldingThePortKeepsItFromUse) {
    Computer pc;
    pc.plugCp2102();
    pc.tree.write("etc/udev/rules.d/70-quorvel.rules");
    // Here ModemManager has the unit's own port open. Even for root, whose access is granted, that
    // alone keeps the bridge from being ready.
    pc.tree.process(812, "ModemManager", "/dev/ttyUSB0");
    pc.tree.process(900, "bash", "/dev/pts/1");
    const UsbSetupAdvice a = pc.advice(UserIdentity{0, "root", {0}});
    EXPECT_FALSE(a.ready);
    const BridgeReport& r = a.bridges[0];
    EXPECT_TRUE(r.findings.contains("ModemManager: running, and it has this port open."));
    EXPECT_TRUE(r.findings.contains("Access: you may open it (you are root)."));
    EXPECT_EQ(r.fixes, QStringList{"Keep ModemManager away from the unit: " + Replug +
                                   " so that the device rule tells it to leave the unit alone, or "
                                   "run \"sudo systemctl stop ModemManager\"."});

    // No processes are written into this tree, so the check reports that it could not look, rather
    // than that ModemManager is absent.
    Computer quiet; // no process list to look at
    quiet.plugCp2102();
    EXPECT_TRUE(quiet.advice(UserIdentity{0, "root", {0}})
                    .bridges[0]
                    .findings.contains("ModemManager: could not be checked."));
}

TEST(UsbSetup, NoBridgeAtAll) {
    Computer pc;
    const UsbSetupAdvice a = pc.advice();
    EXPECT_FALSE(a.ready);
    EXPECT_TRUE(a.bridges.empty());
    // Even with no bridge, the first step asks for the kernel's driver modules, since the tree
    // holds none; the last step asks for the unit to be plugged in.
    EXPECT_EQ(a.findings.first(),
              "Quorvel on the USB bus: none (no USB device 10C4:82F9 or 0451:3410).");
    EXPECT_EQ(a.steps.last(),
              "Plug in the Quorvel (or try another USB socket or cable), then check again.");
    EXPECT_TRUE(a.steps.first().startsWith("Install the driver modules of the running kernel"));
}

TEST(UsbSetup, EveryBridgeOnTheBusIsListedAndTheSerialOnesAreThePortSearchs) {
    Computer pc;
    // Plugged out of bus order. The facts come back ordered by bus position and leave out the FTDI
    // device of another vendor. They keep the CP2102 with no driver bound, with an empty device
    // name.
    pc.tree.plug({"10c4", "82f9", "1-4", "B2", "cp210x", "ttyUSB1", {}, 1});
    pc.tree.plug({"10c4", "82f9", "1-3", "A1", {}, {}, {}, 0});                // no driver bound
    pc.tree.plug({"0403", "6001", "1-1", "FT", "ftdi_sio", "ttyUSB0", {}, 0}); // not the unit's
    pc.tree.plug({"0451", "3410", "1-2", {}, "ti_usb_3410_5052", "ttyUSB2", {}, 2});
    const UsbSetupFacts facts = gatherUsbSetupFacts(pc.where());
    QStringList places;
    for (const BridgeFacts& b : facts.bridges)
        places << b.bus.busPlace + "=" + b.bus.ttyName;
    EXPECT_EQ(places, (QStringList{"1-2=ttyUSB2", "1-3=", "1-4=ttyUSB1"}));

    PortMap map;
    BridgeDiscovery discovery(pc.tree.path("sys"), pc.tree.path("dev"));
    QStringList found;
    // Discovery lists only the bridges that have a serial device, so the unbound CP2102 at 1-3 is
    // missing. CP2102s are searched first, so ttyUSB1 comes before ttyUSB2.
    for (BridgeFamily family : {BridgeFamily::CP2102, BridgeFamily::TUSB3410})
        for (const FoundBridge& b : discovery.search(family, map).bridges)
            found << b.devicePath;
    EXPECT_EQ(found, (QStringList{pc.tree.path("dev/ttyUSB1"), pc.tree.path("dev/ttyUSB2")}));
}

TEST(UsbSetupAdvice, WhoMayOpenTheDevice) {
    UsbSetupFacts f;
    // The base case: user 1000 in group 1000 only, and a 0660 device owned by root (uid 0) in
    // group 20, dialout, with no ACL users. No route grants access here, so each case adds exactly
    // one.
    f.user = {1000, "ann", {1000}};
    f.deviceRule = "/usr/lib/udev/rules.d/70-quorvel.rules";
    BridgeFacts b;
    b.bus = {BridgeFamily::CP2102, "1-1", "0001A7", "cp210x", "ttyUSB0"};
    b.file = {"/dev/ttyUSB0", true, 0660, 0, 20, "root", "dialout", false, {}};
    b.udev = {true, true, true};
    f.modemManager = ModemManagerState::NotRunning;

    struct Case {
        const char* name;
        std::function<void(UsbSetupFacts&, BridgeFacts&)> change;
        QString access;
    };
    const Case cases[] = {
        {"root", [](UsbSetupFacts& f, BridgeFacts&) { f.user.uid = 0; }, "you are root"},
        {"group", [](UsbSetupFacts& f, BridgeFacts&) { f.user.groups.push_back(20); },
         "through the group 'dialout'"},
        {"uaccess", [](UsbSetupFacts&, BridgeFacts& b) { b.file.aclUsers = {1000}; },
         "'uaccess' grants it to this login"},
        {"owner", [](UsbSetupFacts&, BridgeFacts& b) { b.file.owner = 1000; }, "you own it"},
        {"everyone", [](UsbSetupFacts&, BridgeFacts& b) { b.file.mode = 0666; }, "everyone may"},
        // The group without read and write, or the others with read alone, let no one in.
        {"group may not",
         [](UsbSetupFacts& f, BridgeFacts& b) {
             f.user.groups.push_back(20);
             b.file.mode = 0604;
         },
         {}},
    };
    for (const Case& c : cases) {
        UsbSetupFacts facts = f;
        BridgeFacts bridge = b;
        // Each case changes its own copy of the base facts, so no change carries over into the
        // next case.
        c.change(facts, bridge);
        facts.bridges = {bridge};
        const UsbSetupAdvice a = usbSetupAdvice(facts);
        // The cases vary only access, so readiness must follow whether an access route is
        // expected.
        EXPECT_EQ(a.ready, !c.access.isEmpty()) << c.name;
        if (!c.access.isEmpty()) {
            EXPECT_TRUE(
                a.bridges[0].findings.contains("Access: you may open it (" + c.access + ")."))
                << c.name;
        }
    }

    // Added to the group since this login began: log in again.
    BridgeFacts listed = b;
    // The group's member list names the user while the groups of this login lack group 20. The
    // last fix therefore asks for a new login instead of a usermod.
    listed.file.groupListsUser = true;
    f.bridges = {listed};
    const UsbSetupAdvice a = usbSetupAdvice(f);
    EXPECT_EQ(a.bridges[0].fixes.last(),
              "Log out and log in again (or restart the computer) so that your membership of the "
              "group 'dialout' takes effect.");
}

TEST(UsbSetupAdvice, ASystemTheChecksDoNotKnow) {
    UsbSetupFacts f;
    // Facts marked as unchecked yield a single finding and a single step, and are not ready.
    f.checked = false;
    const UsbSetupAdvice a = usbSetupAdvice(f);
    EXPECT_EQ(a.findings, QStringList{"These checks know the drivers and devices of Linux only."});
    EXPECT_FALSE(a.ready);
    EXPECT_EQ(1, a.steps.size());
}
