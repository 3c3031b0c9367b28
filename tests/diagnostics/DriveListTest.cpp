// "Run Code Snip" and "Manually install USB drivers": the drive list's layout, and what the USB
// check finds and advises.

#include "diagnostics/DriveList.h"
#include "diagnostics/UsbSetupAdvice.h"
#include "support/TempAppFolder.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace quorvel;

TEST(DriveList, MountPointAndTypeOrShareOnePerLine) {
    const std::vector<MountedVolume> volumes = {
        {"/", "ext4", "/dev/sda1", true},
        {"/media/stick", "vfat", "/dev/sdb1", false}, // not ready: left out
        {"/net/projects", "nfs4", "server:/export/projects", true},
        {"/mnt/share", "cifs", "//server/share", true},
        {"/tmp", "tmpfs", "tmpfs", true},
    };
    EXPECT_EQ(driveListText(volumes), "/ - ext4\n"
                                      "/net/projects - server:/export/projects\n"
                                      "/mnt/share - //server/share\n"
                                      "/tmp - tmpfs\n");
    EXPECT_EQ(driveListText({}), "");
}

TEST(DriveList, ThisMachineHasARoot) {
    bool root = false;
    for (const MountedVolume& v : mountedVolumes())
        root = root || v.mountPoint == "/";
    EXPECT_TRUE(root);
}

namespace {

UsbSetupFacts allInPlace() {
    UsbSetupFacts f;
    f.driver = "/sys/bus/usb-serial/drivers/cp210x";
    f.devices = {{"/dev/ttyUSB0", true, "dialout"}};
    f.accessGroup = "dialout";
    f.inAccessGroup = true;
    f.listedInAccessGroup = true;
    f.deviceRule = "/usr/lib/udev/rules.d/70-quorvel.rules";
    f.userName = "ann";
    return f;
}

} // namespace

TEST(UsbSetupAdvice, EverythingInPlace) {
    const UsbSetupAdvice a = usbSetupAdvice(allInPlace());
    EXPECT_TRUE(a.ready);
    EXPECT_EQ(
        a.findings,
        (QStringList{
            "Bridge driver: found (/sys/bus/usb-serial/drivers/cp210x).",
            "Quorvel on the USB interface: /dev/ttyUSB0 (you may open it).",
            "Device rule 70-quorvel.rules: installed (/usr/lib/udev/rules.d/70-quorvel.rules).",
            "Group for serial devices: 'dialout'; you are a member."}));
    EXPECT_EQ(a.steps, QStringList{"Nothing is missing: the editor can reach the Quorvel."});
}

TEST(UsbSetupAdvice, WhatIsMissingAndWhatToDo) {
    // No driver: load it.
    UsbSetupFacts f = allInPlace();
    f.driver.reset();
    UsbSetupAdvice a = usbSetupAdvice(f);
    EXPECT_FALSE(a.ready);
    EXPECT_EQ(a.findings[0], "Bridge driver: not found (cp210x or ti_usb_3410_5052).");
    ASSERT_EQ(1, a.steps.size());
    EXPECT_TRUE(a.steps[0].startsWith("Load the bridge driver with the command \"sudo modprobe "
                                      "cp210x\""));

    // A unit the user may not open, no rule and no group: both ways in, the rule first.
    f = allInPlace();
    f.devices = {{"/dev/ttyUSB0", false, "dialout"}};
    f.deviceRule.reset();
    f.inAccessGroup = f.listedInAccessGroup = false;
    a = usbSetupAdvice(f);
    EXPECT_FALSE(a.ready);
    EXPECT_EQ(a.findings[1], "Quorvel on the USB interface: /dev/ttyUSB0 (you may not open it; "
                             "it belongs to the group 'dialout').");
    EXPECT_EQ(a.findings[3], "Group for serial devices: 'dialout'; you are not a member.");
    ASSERT_EQ(2, a.steps.size());
    EXPECT_TRUE(a.steps[0].startsWith("Install the device rule 70-quorvel.rules"));
    EXPECT_EQ(a.steps[1], "Or let your user open every serial device: run \"sudo usermod -aG "
                          "dialout ann\", then log out and log in again.");

    // Added to the group since this login began.
    f.listedInAccessGroup = true;
    a = usbSetupAdvice(f);
    EXPECT_EQ(a.findings[3], "Group for serial devices: 'dialout'; you were added to it, but this "
                             "login does not have it yet.");
    EXPECT_EQ(a.steps[1], "Log out and log in again (or restart the computer) so that your "
                          "membership of the group 'dialout' takes effect.");

    // No unit plugged in: with the rule installed nothing is in doubt but the unit itself.
    f = allInPlace();
    f.devices.clear();
    f.inAccessGroup = f.listedInAccessGroup = false;
    a = usbSetupAdvice(f);
    EXPECT_FALSE(a.ready);
    EXPECT_EQ(a.findings[1], "Quorvel on the USB interface: none plugged in now.");
    EXPECT_EQ(a.steps, QStringList{"Plug in the Quorvel and open this window again to check that "
                                   "you may open it."});
}

TEST(UsbSetupAdvice, ASystemTheChecksDoNotKnow) {
    UsbSetupFacts f;
    f.checked = false;
    const UsbSetupAdvice a = usbSetupAdvice(f);
    EXPECT_EQ(a.findings, QStringList{"These checks know the drivers and devices of Linux only."});
    EXPECT_FALSE(a.ready);
    EXPECT_EQ(1, a.steps.size());
}

#ifdef Q_OS_LINUX
TEST(UsbSetupFacts, DriverAndDeviceRuleFromTheFileSystem) {
    test::TempAppFolder root;
    UsbSetupSearch where{root.path(), "6.1.0-test"};
    UsbSetupFacts f = gatherUsbSetupFacts(where);
    EXPECT_TRUE(f.checked);
    EXPECT_FALSE(f.driver);
    EXPECT_FALSE(f.deviceRule);
    EXPECT_TRUE(f.devices.empty());

    QDir(root.path()).mkpath("sys/bus/usb-serial/drivers/cp210x");
    QDir(root.path()).mkpath("usr/lib/udev/rules.d");
    root.write("usr/lib/udev/rules.d/70-quorvel.rules", "# rule\n");
    f = gatherUsbSetupFacts(where);
    EXPECT_EQ(f.driver, "/sys/bus/usb-serial/drivers/cp210x");
    EXPECT_EQ(f.deviceRule, "/usr/lib/udev/rules.d/70-quorvel.rules");
    EXPECT_FALSE(f.userName.isEmpty());
}
#endif
