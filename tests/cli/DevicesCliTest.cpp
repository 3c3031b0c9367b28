// quorvel-cli devices on computers laid out like real ones: what it prints, and its exit code.

#include "CliRunner.h"
#include "support/FakeSystemTree.h"

#include <gtest/gtest.h>

using quorvel::test::FakeSystemTree;
using quorvel::test::runCli;

namespace {

// Points the root, sysfs, device and firmware options of `devices` at folders inside the fake
// tree, so the command looks at the tree and not at this computer's own folders.
QStringList on(const FakeSystemTree& tree) {
    return {"devices",        "--root",         tree.root(),
            "--sysfs",        tree.path("sys"), "--dev",
            tree.path("dev"), "--firmware",     tree.path("lib/firmware")};
}

} // namespace

TEST(CliDevices, AUnitThisUserCanOpenIsListedAndSucceeds) {
    FakeSystemTree tree;
    const QString byId = "usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001A7-if00-port0";
    // The expected output below shows how these fields come out: the lower-case IDs 10c4:82f9 are
    // printed as 10C4:82F9, and the tty and by-id names are printed as paths under the tree's dev
    // folder.
    tree.plug({"10c4", "82f9", "1-1.2", "0001A7", "cp210x", "ttyUSB0", byId, 0});
    // A udev rules file sits in the tree beside the unit, and the test then expects the report to
    // say nothing is missing.
    tree.write("usr/lib/udev/rules.d/70-quorvel.rules");
    // The tree's device files belong to whoever runs the tests, who may therefore open them.
    const auto r = runCli(on(tree));
    // stderr is streamed on failure so that a wrong exit code shows the command's own reason.
    EXPECT_EQ(0, r.exitCode) << r.err.toStdString();
    EXPECT_EQ("", r.err.toStdString());
    // The summary count comes first, then one block per unit. Every path in it is under the tree,
    // never a bare /dev.
    EXPECT_TRUE(r.out.startsWith("Quorvel bridges on the USB bus: 1\n\n"
                                 "CP2102 (USB 10C4:82F9) at USB bus position 1-1.2, serial "
                                 "0001A7\n"
                                 "  Kernel driver: cp210x.\n"
                                 "  Serial device: " +
                                 tree.path("dev/ttyUSB0") +
                                 ".\n"
                                 "  Stable name: " +
                                 tree.path("dev/serial/by-id/" + byId) + ".\n"))
        << r.out.toStdString();
    EXPECT_TRUE(
        r.out.contains("\n  Ready: yes, the editor can open " + tree.path("dev/ttyUSB0") + ".\n"));
    EXPECT_TRUE(r.out.contains("\nWhat to do\n  Nothing is missing: the editor can reach the "
                               "Quorvel on " +
                               tree.path("dev/ttyUSB0") + ".\n"));
}

TEST(CliDevices, NoUsablePortFailsWithTheAdviceOnStdout) {
    FakeSystemTree tree;
    // A 0451:3410 unit with no driver, tty or by-id name, whose serial holds ESC and BEL control
    // bytes that must not reach the terminal as they are.
    tree.plug({"0451", "3410", "3-1", "\x1b]0;owned\x07", {}, {}, {}, 0});
    auto r = runCli(on(tree));
    // Exit 1 when no port can be opened, even though a unit is present. The one-line reason goes
    // to stderr and the advice to stdout.
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ("quorvel-cli devices: no port of the Quorvel that this user can open was found\n",
              r.err.toStdString());
    // The advice names the firmware file by this unit's vendor and product IDs, with a second name
    // as an alternative, and ends the folder path with a slash.
    EXPECT_TRUE(r.out.contains("  To do: Put the firmware file ti_usb-v0451-p3410.fw (or "
                               "ti_3410.fw) into " +
                               tree.path("lib/firmware") +
                               "/, then unplug the unit and plug it in again.\n"))
        << r.out.toStdString();
    // What the device calls itself is shown escaped.
    EXPECT_TRUE(r.out.contains("serial \\x1b]0;owned\\x07\n")) << r.out.toStdString();

    // A tree with no units at all also exits 1, and the report names both IDs it searched for.
    FakeSystemTree empty;
    r = runCli(on(empty));
    EXPECT_EQ(1, r.exitCode);
    EXPECT_TRUE(r.out.startsWith("Quorvel bridges on the USB bus: 0\n\nThis computer\n  Quorvel on "
                                 "the USB bus: none (no USB device 10C4:82F9 or 0451:3410).\n"))
        << r.out.toStdString();

    // A sysfs folder that does not exist is an error in the arguments, with exit 2 rather than the
    // 1 of finding no usable port.
    r = runCli({"devices", "--sysfs", empty.path("nowhere")});
    EXPECT_EQ(2, r.exitCode);
    EXPECT_EQ(
        ("quorvel-cli devices: no such folder: " + empty.path("nowhere") + "\n").toStdString(),
        r.err.toStdString());
}
