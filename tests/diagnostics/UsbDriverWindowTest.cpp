// The USB set-up window shows what the checks found on a computer, bridge by bridge, and what to
// do, and looks again when asked to.

#include "diagnostics/ui/UsbDriverWindow.h"

#include "support/FakeSystemTree.h"

#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::FakeSystemTree;

namespace {

// The label holds rich text; loading it into a document and reading plain text strips the markup,
// so the substring checks see the words as shown.
QString shownText(const UsbDriverWindow& window, const char* label) {
    QTextDocument document;
    document.setHtml(window.findChild<QLabel*>(label)->text());
    return document.toPlainText();
}

// Every bridge title and finding must appear in the found label, and every bridge fix in the steps
// label; the overall findings and steps are checked the same way. Order is not checked.
void expectShown(const UsbDriverWindow& window, const UsbSetupAdvice& advice) {
    const QString found = shownText(window, "lblUSBfound");
    const QString steps = shownText(window, "lblUSBsteps");
    for (const BridgeReport& bridge : advice.bridges) {
        EXPECT_TRUE(found.contains(bridge.title));
        for (const QString& line : bridge.findings)
            EXPECT_TRUE(found.contains(line)) << line.toStdString();
        for (const QString& line : bridge.fixes)
            EXPECT_TRUE(steps.contains(line)) << line.toStdString();
    }
    for (const QString& line : advice.findings)
        EXPECT_TRUE(found.contains(line)) << line.toStdString();
    for (const QString& line : advice.steps)
        EXPECT_TRUE(steps.contains(line)) << line.toStdString();
}

} // namespace

TEST(UsbDriverWindow, ShowsWhatTheChecksFoundOnAComputer) {
    FakeSystemTree tree;
    tree.plug({"10c4", "82f9", "1-1", "0001A7", "cp210x", "ttyUSB0",
               "usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001A7-if00-port0", 0});
    // This TUSB3410 has no serial number, driver or device, so the first check is sure to give it
    // fixes to show.
    tree.plug({"0451", "3410", "1-2", {}, {}, {}, {}, 1});
    UsbSetupSearch where;
    where.root = tree.root();
    where.kernelRelease = "6.1.0-test";
    where.user = UserIdentity{4242, "ann", {}};
    const UsbSetupAdvice first = checkUsbSetup(where);
    ASSERT_EQ(2u, first.bridges.size());
    ASSERT_FALSE(first.bridges[1].fixes.isEmpty());

    // The window takes the check as a callable, which it runs when it is built and again on each
    // click of the check button.
    UsbDriverWindow window([&] { return checkUsbSetup(where); });
    EXPECT_EQ(window.objectName(), "frmUSBdriver");
    EXPECT_EQ(window.windowTitle(), "USB Driver Installation");
    expectShown(window, first);

    // Checked again after the firmware went in: the window shows the new findings only.
    tree.write("lib/firmware/ti_3410.fw");
    // The click runs the check again over the changed tree. The old firmware fix disappearing
    // shows that the label text is replaced, not added to.
    window.findChild<QPushButton*>("cmdUSBcheck")->click();
    const UsbSetupAdvice second = checkUsbSetup(where);
    expectShown(window, second);
    EXPECT_FALSE(shownText(window, "lblUSBsteps").contains(first.bridges[1].fixes[0]));
    EXPECT_TRUE(shownText(window, "lblUSBfound").contains("Firmware: found"));
}
