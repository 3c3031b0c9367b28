#include "diagnostics/UsbSetupAdvice.h"

#include "platform/SystemInfo.h"

namespace quorvel {

namespace {

void describeDevices(const UsbSetupFacts& f, UsbSetupAdvice& a) {
    if (f.devices.empty()) {
        a.findings << "Quorvel on the USB interface: none plugged in now.";
        return;
    }
    for (const SerialDeviceAccess& d : f.devices)
        a.findings << "Quorvel on the USB interface: " + d.path +
                          (d.mayOpen ? " (you may open it)."
                                     : " (you may not open it; it belongs to the group '" +
                                           d.group + "').");
}

void describeGroup(const UsbSetupFacts& f, UsbSetupAdvice& a) {
    if (f.accessGroup.isEmpty()) {
        a.findings << "Group for serial devices: none found.";
        return;
    }
    QString line = "Group for serial devices: '" + f.accessGroup + "'; ";
    if (f.inAccessGroup)
        line += "you are a member.";
    else if (f.listedInAccessGroup)
        line += "you were added to it, but this login does not have it yet.";
    else
        line += "you are not a member.";
    a.findings << line;
}

} // namespace

UsbSetupAdvice usbSetupAdvice(const UsbSetupFacts& f) {
    UsbSetupAdvice a;
    if (!f.checked) {
        a.findings << "These checks know the drivers and devices of Linux only.";
        a.steps << "Install the USB to serial bridge driver of the Quorvel that your system's "
                   "maker offers, then plug in the unit.";
        return a;
    }

    a.findings << (f.driver ? "Bridge driver: found (" + *f.driver + ")."
                            : "Bridge driver: not found (" + BridgeDriverNames.join(" or ") + ").");
    describeDevices(f, a);
    a.findings << (f.deviceRule
                       ? "Device rule " + DeviceRuleName + ": installed (" + *f.deviceRule + ")."
                       : "Device rule " + DeviceRuleName + ": not installed.");
    describeGroup(f, a);

    bool mayOpenOne = false;
    for (const SerialDeviceAccess& d : f.devices)
        mayOpenOne = mayOpenOne || d.mayOpen;
    a.ready = f.driver && mayOpenOne;

    if (!f.driver)
        a.steps << "Load the bridge driver with the command \"sudo modprobe cp210x\" (for the "
                   "older units \"sudo modprobe ti_usb_3410_5052\"). If the system cannot find "
                   "it, install the kernel modules package of the kernel you run.";
    // Either the device rule or the group lets a user open the unit; advise both only while
    // neither is known to work.
    const bool accessInDoubt = f.devices.empty() ? !f.deviceRule && !f.inAccessGroup : !mayOpenOne;
    if (accessInDoubt) {
        if (!f.deviceRule)
            a.steps << "Install the device rule " + DeviceRuleName +
                           " so that you may open the unit while you are logged in at this "
                           "computer: install the Quorvel package again, or copy the file into "
                           "/etc/udev/rules.d and run \"sudo udevadm control --reload-rules\". "
                           "Then unplug the unit and plug it in again.";
        const QString group = f.accessGroup.isEmpty() ? QString("dialout") : f.accessGroup;
        if (f.listedInAccessGroup && !f.inAccessGroup)
            a.steps << "Log out and log in again (or restart the computer) so that your "
                       "membership of the group '" +
                           group + "' takes effect.";
        else if (!f.inAccessGroup)
            a.steps << QString(f.deviceRule ? "Let" : "Or let") +
                           " your user open every serial device: run \"sudo usermod -aG " + group +
                           " " + (f.userName.isEmpty() ? "$USER" : f.userName) +
                           "\", then log out and log in again.";
        else if (!f.devices.empty())
            a.steps << "Unplug the unit and plug it in again, so that the system applies the "
                       "device rule and the group to it.";
    }
    if (f.devices.empty())
        a.steps << "Plug in the Quorvel and open this window again to check that you may open "
                   "it.";
    if (a.steps.isEmpty()) a.steps << "Nothing is missing: the editor can reach the Quorvel.";
    return a;
}

} // namespace quorvel
