// quorvel-cli devices: the unit's USB bridges on this computer, whether this user can open them,
// and what to do when not. The folders the checks read can be pointed elsewhere, at a tree laid
// out like the system's.

#include "cli/Commands.h"
#include "diagnostics/UsbSetupAdvice.h"

#include <QFileInfo>

namespace quorvel::cli {

namespace {

struct FolderOption {
    const char* name;
    QString UsbSetupSearch::*field;
};

const FolderOption FolderOptions[] = {
    {"root", &UsbSetupSearch::root},
    {"sysfs", &UsbSetupSearch::sysfs},
    {"dev", &UsbSetupSearch::dev},
    {"firmware", &UsbSetupSearch::firmware},
};

int run(Invocation& call) {
    UsbSetupSearch where;
    for (const FolderOption& option : FolderOptions) {
        const auto folder = call.value(option.name);
        if (!folder) continue;
        if (!QFileInfo(*folder).isDir())
            return call.refuse("no such folder: " + printable(*folder));
        where.*option.field = *folder;
    }
    const UsbSetupAdvice advice = checkUsbSetup(where);
    // Names and serial numbers come from the devices themselves: shown escaped.
    QStringList lines = usbSetupReport(advice).split('\n');
    lines.removeLast(); // after the last line break
    for (const QString& line : lines)
        call.io.out << printable(line) << "\n";
    if (advice.ready) return 0;
    return call.fail("no port of the Quorvel that this user can open was found");
}

} // namespace

CommandSpec devicesCommand() {
    return {
        "devices",
        "[--root DIR] [--sysfs DIR] [--dev DIR] [--firmware DIR]",
        "the unit's USB bridges, whether you may open their ports, and what to do when not; "
        "exits with 0 when a port can be used",
        {{"root", "look for rules, kernel modules, udev records and processes below DIR", "DIR"},
         {"sysfs", "the kernel's device tree (default /sys)", "DIR"},
         {"dev", "the device files (default /dev)", "DIR"},
         {"firmware", "the firmware folder (default /lib/firmware)", "DIR"}},
        {},
        0,
        0,
        run};
}

} // namespace quorvel::cli
