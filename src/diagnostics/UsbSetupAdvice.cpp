/*
 * Turns the gathered facts about this computer's USB serial setup into findings and fixes per
 * bridge of the unit and for the computer, and prints them as text. reportOn follows each bridge
 * through driver, serial device, device file, access and ModemManager, stopping at the first stage
 * that is missing. usbSetupAdvice gathers those reports and the driver, rule and group findings,
 * then chooses closing steps by whether any bridge is usable or none is plugged in. checkUsbSetup
 * joins gathering to judging.
 */
#include "diagnostics/UsbSetupAdvice.h"

#include "diagnostics/DeviceAccessAdvice.h"

#include <algorithm>

namespace quorvel {

namespace {

// The ending shared by most fixes in this file.
const QString Replug = "unplug the unit and plug it in again";

// A bridge with an empty serial gets a title ending "..., no serial number".
QString bridgeTitle(const BridgeOnBus& bus) {
    const BridgeModel& model = bridgeModel(bus.family);
    return model.chip + " (USB " + model.vendor + ":" + model.product + ") at USB bus position " +
           bus.busPlace + ", " +
           (bus.serial.isEmpty() ? QString("no serial number") : "serial " + bus.serial);
}

// With no driver module at all the fix is the kernel's module package. With a module present but
// not bound the fix is modprobe, and for the CP2102 also writing its USB ids, in lower case, into
// the driver's new_id file.
QString driverFix(const BridgeFacts& b) {
    const BridgeModel& model = bridgeModel(b.bus.family);
    if (!b.driverModule)
        return "Install the driver modules of the running kernel (the package linux-image-$(uname "
               "-r)), which hold " +
               model.driver + ", then " + Replug + ".";
    QString fix =
        "Load the driver: run \"sudo modprobe " + model.driver + "\", then " + Replug + ".";
    if (b.bus.family == BridgeFamily::CP2102)
        fix += " If no serial device appears, run \"echo " + model.vendor.toLower() + " " +
               model.product.toLower() + " | sudo tee /sys/bus/usb-serial/drivers/" + model.driver +
               "/new_id\".";
    return fix;
}

// A bridge whose driver made no serial device: the driver, and for the TUSB3410 the firmware it
// loads into the bridge first.
void withoutSerialDevice(const BridgeFacts& b, const UsbSetupFacts& f, BridgeReport& r) {
    const BridgeModel& model = bridgeModel(b.bus.family);
    r.findings << "Serial device: none.";
    const bool tusb = b.bus.family == BridgeFamily::TUSB3410;
    // For a TUSB3410 with no driver bound the firmware comes first: when it is missing, only the
    // firmware fix is given and the driver checks below are skipped; when found, the driver checks
    // follow.
    if (tusb && b.bus.driver.isEmpty()) {
        if (b.firmware) {
            r.findings << "Firmware: found (" + *b.firmware + ").";
        } else {
            r.findings << "Firmware: not found (" + Tusb3410FirmwareNames.join(" or ") + " in " +
                              f.firmwareFolder + ").";
            r.fixes << "Put the firmware file " + Tusb3410FirmwareNames[0] + " (or " +
                           Tusb3410FirmwareNames[1] + ") into " + f.firmwareFolder + "/, then " +
                           Replug + ".";
            return;
        }
    }
    // No driver bound gets driverFix; a driver other than the model's means something else holds
    // the bridge; the model's own driver without a device gets a replug and dmesg.
    if (b.bus.driver.isEmpty())
        r.fixes << driverFix(b);
    else if (b.bus.driver != model.driver)
        r.fixes << "The driver '" + b.bus.driver + "' holds the bridge instead of " + model.driver +
                       " (a program may use it directly): close that program, then " + Replug + ".";
    else
        r.fixes << "The driver made no serial device: " + Replug +
                       "; if none appears, \"sudo dmesg\" says why.";
}

void modemManagerLines(const BridgeFacts& b, const UsbSetupFacts& f, BridgeReport& r) {
    if (f.modemManager == ModemManagerState::NotChecked) {
        r.findings << "ModemManager: could not be checked.";
        return;
    }
    if (f.modemManager == ModemManagerState::NotRunning) {
        r.findings << "ModemManager: not running.";
        return;
    }
    // modemManagerHasIt is compared with true and with false separately, and the last branch
    // covers neither, the case where it could not be checked; holding the port outranks the udev
    // rule.
    if (b.modemManagerHasIt == true)
        r.findings << "ModemManager: running, and it has this port open.";
    else if (b.udev.modemManagerIgnores)
        r.findings << "ModemManager: running; udev tells it to leave this port alone.";
    else if (b.modemManagerHasIt == false)
        r.findings << "ModemManager: running; it does not have this port open now, but may "
                      "probe it.";
    else
        r.findings << "ModemManager: running; it may probe this port (whether it has it open "
                      "now could not be checked).";
    // No fix when udev already keeps ModemManager off and it does not hold the port; otherwise the
    // fix depends on the rule: with it installed, a replug lets the rule apply.
    if (b.udev.modemManagerIgnores && b.modemManagerHasIt != true) return;
    r.fixes << (f.deviceRule
                    ? "Keep ModemManager away from the unit: " + Replug +
                          " so that the device rule tells it to leave the unit alone, "
                          "or run \"sudo systemctl stop ModemManager\"."
                    : "Keep ModemManager away from the unit: run \"sudo systemctl stop "
                      "ModemManager\", or install the device rule " +
                          DeviceRuleName + " (it tells ModemManager to leave the unit alone) and " +
                          Replug + ".");
}

// Only a bridge whose device file exists reaches the access and ModemManager checks, so usable
// stays false for every other.
BridgeReport reportOn(const BridgeFacts& b, const UsbSetupFacts& f) {
    BridgeReport r;
    r.title = bridgeTitle(b.bus);
    r.findings << (b.bus.driver.isEmpty() ? QString("Kernel driver: none bound to it.")
                                          : "Kernel driver: " + b.bus.driver + ".");
    if (b.bus.ttyName.isEmpty()) {
        withoutSerialDevice(b, f, r);
    } else if (!b.file.exists) {
        r.findings << "Serial device: " + b.bus.ttyName + ", but there is no " + b.file.path + ".";
        r.fixes << "Let udev make its device file: " + Replug + ".";
    } else {
        r.findings << "Serial device: " + b.file.path + ".";
        r.findings << (b.stableName.isEmpty() ? QString("Stable name: none.")
                                              : "Stable name: " + b.stableName + ".");
        const DeviceAccessAdvice access = deviceAccessAdvice(b, f);
        r.findings << access.finding;
        r.fixes << access.fixes;
        modemManagerLines(b, f, r);
        // A port ModemManager holds open is not usable even when access allows it; an unknown
        // answer does not block.
        r.usable = access.mayOpen && b.modemManagerHasIt != true;
    }
    // port is filled only for a usable bridge, so the "Ready" line names it only then.
    if (r.usable) r.port = b.file.path;
    r.findings << (r.usable ? "Ready: yes, the editor can open " + r.port + "."
                            : QString("Ready: no."));
    return r;
}

void describeGroup(const UsbSetupFacts& f, QStringList& findings) {
    if (f.accessGroup.isEmpty()) {
        findings << "Group for serial devices: none found.";
        return;
    }
    QString line = "Group for serial devices: '" + f.accessGroup + "'; ";
    // root is told it needs no group before membership is looked at; "added but not in this login"
    // is checked only after membership fails.
    if (f.user.uid == 0)
        line += "root needs none.";
    else if (f.inAccessGroup)
        line += "you are a member.";
    else if (f.listedInAccessGroup)
        line += "you were added to it, but this login does not have it yet.";
    else
        line += "you are not a member.";
    findings << line;
}

// With no unit plugged in, what would keep this user from opening one once it is.
void prepareForAUnit(const UsbSetupFacts& f, UsbSetupAdvice& a) {
    bool anyDriver = false;
    // One found driver is enough; the module package is suggested only when none of the bridge
    // drivers is found.
    for (const auto& [name, where] : f.drivers)
        anyDriver = anyDriver || where.has_value();
    if (!anyDriver)
        a.steps << "Install the driver modules of the running kernel (the package "
                   "linux-image-$(uname -r)); they hold the bridge drivers.";
    // Access steps only for a non-root user with neither the device rule nor the group: "dialout"
    // stands in when no group was found, and a user already added only needs to log in again.
    if (f.user.uid != 0 && !f.deviceRule && !f.inAccessGroup) {
        a.steps << installDeviceRuleStep();
        const QString group = f.accessGroup.isEmpty() ? QString("dialout") : f.accessGroup;
        a.steps << (f.listedInAccessGroup ? loginAgainStep(group)
                                          : joinGroupStep(group, f.user.name, true));
    }
    // Always added, so a computer without a bridge still ends with a step.
    a.steps << "Plug in the Quorvel (or try another USB socket or cable), then check again.";
}

} // namespace

UsbSetupAdvice usbSetupAdvice(const UsbSetupFacts& f) {
    UsbSetupAdvice a;
    // Facts that were not gathered skip every other check, leaving one finding and one step.
    if (!f.checked) {
        a.findings << "These checks know the drivers and devices of Linux only.";
        a.steps << "Install the USB to serial bridge driver of the Quorvel that your system's "
                   "maker offers, then plug in the unit.";
        return a;
    }

    for (const BridgeFacts& b : f.bridges) {
        a.bridges.push_back(reportOn(b, f));
        // ready turns true once any bridge is usable and stays so for the rest of the loop.
        a.ready = a.ready || a.bridges.back().usable;
    }
    if (f.bridges.empty()) {
        QStringList ids;
        // The finding lists every model's vendor:product pair joined by " or ".
        for (const BridgeModel& model : bridgeModels())
            ids << model.vendor + ":" + model.product;
        a.findings << "Quorvel on the USB bus: none (no USB device " + ids.join(" or ") + ").";
    }
    for (const auto& [name, where] : f.drivers)
        a.findings << (where ? "Bridge driver " + name + ": found (" + *where + ")."
                             : "Bridge driver " + name + ": not found.");
    a.findings << (f.deviceRule
                       ? "Device rule " + DeviceRuleName + ": installed (" + *f.deviceRule + ")."
                       : "Device rule " + DeviceRuleName + ": not installed.");
    describeGroup(f, a.findings);

    // When several bridges are usable, only the first one's port is named.
    const auto usable = std::find_if(a.bridges.begin(), a.bridges.end(),
                                     [](const BridgeReport& r) { return r.usable; });
    // Each path adds at least one step, which keeps steps from being empty.
    if (f.bridges.empty())
        prepareForAUnit(f, a);
    else if (usable != a.bridges.end())
        a.steps << "Nothing is missing: the editor can reach the Quorvel on " + usable->port + ".";
    else
        a.steps << "Do what is listed for each bridge above, then check again.";
    return a;
}

UsbSetupAdvice checkUsbSetup(const UsbSetupSearch& where) {
    return usbSetupAdvice(gatherUsbSetupFacts(where));
}

QString usbSetupReport(const UsbSetupAdvice& a) {
    // Each bridge comes with its findings and its "To do:" fixes, followed by the computer's
    // findings, then the steps.
    QString text = "Quorvel bridges on the USB bus: " + QString::number(a.bridges.size()) + "\n";
    for (const BridgeReport& r : a.bridges) {
        text += "\n" + r.title + "\n";
        for (const QString& line : r.findings)
            text += "  " + line + "\n";
        for (const QString& line : r.fixes)
            text += "  To do: " + line + "\n";
    }
    text += "\nThis computer\n";
    for (const QString& line : a.findings)
        text += "  " + line + "\n";
    text += "\nWhat to do\n";
    for (const QString& line : a.steps)
        text += "  " + line + "\n";
    return text;
}

} // namespace quorvel
