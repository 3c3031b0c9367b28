/*
 * Checks the OS test and the USB driver check. runOsTest must log one line naming the running
 * kernel and choose manual port mode. runUsbDriverCheck runs against a fake root built in a
 * temporary folder, with a ScriptedHost collecting messages. Each place a bridge driver may be
 * found gives one detection line and no message, while a root with no driver gives three log lines
 * and one warning.
 */
#include "platform/SystemInfo.h"

#include "platform/ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// A fake file system root holding the given folders and files.
struct FakeRoot {
    QTemporaryDir dir;
    // The search uses the temporary folder as root and a fixed kernel release, so module paths
    // fall under /lib/modules/6.1.0-test.
    DriverSearch search() const { return {dir.path(), "6.1.0-test"}; }
    // Paths are given as absolute, and mid(1) drops the leading slash so they land inside the
    // temporary folder.
    void folder(const QString& path) const { QDir(dir.path()).mkpath(path.mid(1)); }
    void file(const QString& path, const QByteArray& bytes = {}) const {
        // The parent folder, everything before the last slash, is made first.
        folder(path.section('/', 0, -2));
        QFile f(dir.filePath(path.mid(1)));
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }
};

} // namespace

TEST(OsTest, NamesThisSystemAndChoosesManualPorts) {
    const OsTestResult os = runOsTest();
    ASSERT_EQ(1, os.logLines.size());
    EXPECT_TRUE(os.logLines[0].contains(QSysInfo::kernelVersion())) << os.logLines[0].toStdString();
    EXPECT_TRUE(os.logLines[0].endsWith(" OS detected"));
    EXPECT_TRUE(os.manualPortMode);
}

#ifdef Q_OS_LINUX
TEST(UsbDriverCheck, FindsTheBridgeDriverWhereverTheKernelKeepsIt) {
    const QString modules = "/lib/modules/6.1.0-test";
    // Each case makes one place: a driver folder under either USB bus, a compressed module file,
    // or a modules.builtin that lists cp210x.ko. The logged line names what was found.
    struct Case {
        const char* made;
        bool isFile;
        QByteArray contents;
        QString logged;
    } cases[] = {
        {"/sys/bus/usb-serial/drivers/cp210x",
         false,
         {},
         "Driver .../sys/bus/usb-serial/drivers/cp210x was detected."},
        {"/sys/bus/usb/drivers/ti_usb_3410_5052",
         false,
         {},
         "Driver .../sys/bus/usb/drivers/ti_usb_3410_5052 was detected."},
        {"/lib/modules/6.1.0-test/kernel/drivers/usb/serial/cp210x.ko.zst",
         true,
         {},
         "Driver ..." + modules + "/kernel/drivers/usb/serial/cp210x.ko.zst was detected."},
        {"/lib/modules/6.1.0-test/modules.builtin", true,
         "kernel/drivers/usb/serial/usbserial.ko\nkernel/drivers/usb/serial/cp210x.ko\n",
         "Driver ...cp210x (built into the kernel) was detected."},
    };
    for (const auto& c : cases) {
        FakeRoot root;
        // Each case starts from a fresh root that holds only its own folder or file.
        c.isFile ? root.file(c.made, c.contents) : root.folder(c.made);
        ScriptedHost host;
        QStringList log;
        EXPECT_TRUE(runUsbDriverCheck(
            host, [&](const QString& l) { log << l; }, root.search()));
        EXPECT_EQ(QStringList{c.logged}, log);
        EXPECT_TRUE(host.messages.empty()) << c.made;
    }
}

TEST(UsbDriverCheck, WarnsOnceWhenNoDriverIsThere) {
    FakeRoot root;
    // Other serial drivers and a bare module list do not count.
    root.folder("/sys/bus/usb-serial/drivers/ftdi_sio");
    root.file("/lib/modules/6.1.0-test/modules.builtin",
              "kernel/drivers/usb/serial/usbserial.ko\n");
    ScriptedHost host;
    QStringList log;
    EXPECT_FALSE(runUsbDriverCheck(
        host, [&](const QString& l) { log << l; }, root.search()));

    ASSERT_EQ(3, log.size());
    EXPECT_TRUE(log[0].startsWith("Driver was not found... cp210x or ti_usb_3410_5052"));
    EXPECT_TRUE(log[0].endsWith("/lib/modules/6.1.0-test. Starting the setup procedure."));
    EXPECT_EQ("The necessary installation files were not found.", log[1]);
    EXPECT_EQ("The installation procedure was not run.", log[2]);
    // Only one warning message is shown, although three lines are logged.
    ASSERT_EQ(1u, host.messages.size());
    EXPECT_EQ(Icon::Warning, host.messages[0].icon);
    EXPECT_TRUE(host.messages[0].text.startsWith(
        "The drivers for the USB to serial bridge were not found."));
    EXPECT_TRUE(host.messages[0].text.endsWith(
        "The USB interface with the Quorvel may not work properly."));
}
#endif
