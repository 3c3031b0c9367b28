/*
 * Decides whether the current user may open the bridge's device file and, when not, explains why
 * and lists the steps that would let them. wayIn names the first way in that applies.
 * deviceAccessAdvice then gathers reasons from the device rule, the udev facts and the group, each
 * with a matching fix, and builds a one-line finding.
 */
#include "diagnostics/DeviceAccessAdvice.h"

#include <algorithm>

namespace quorvel {

namespace {

constexpr quint32 ReadWrite = 6; // read and write bits of one class (other; << 3 group; << 6 owner)

bool grants(quint32 mode, int shift) {
    // Both read and write must be set. For mode 0640 the group class has read only, so
    // grants(mode, 3) is false.
    return ((mode >> shift) & ReadWrite) == ReadWrite;
}

template <typename List> bool holds(const List& list, quint32 id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// How the user gets in, when they do.
QString wayIn(const DeviceFile& file, const UserIdentity& user) {
    // Checked in this order, and the first match names the way. An owner without read and write
    // falls through to the later checks, and an empty text means there is no way in.
    if (user.uid == 0) return "you are root";
    if (file.owner == user.uid && grants(file.mode, 6)) return "you own it";
    if (holds(file.aclUsers, user.uid)) return "'uaccess' grants it to this login";
    if (grants(file.mode, 3) && holds(user.groups, file.group))
        return "through the group '" + file.groupName + "'";
    if (grants(file.mode, 0)) return "everyone may";
    return {};
}

} // namespace

QString installDeviceRuleStep() {
    return "Install the device rule " + DeviceRuleName +
           ": install the Quorvel package again, or copy packaging/" + DeviceRuleName +
           " of the Quorvel sources into /etc/udev/rules.d/ and run \"sudo udevadm control "
           "--reload-rules\"; then unplug the unit and plug it in again.";
}

QString joinGroupStep(const QString& group, const QString& user, bool alternative) {
    return QString(alternative ? "Or let" : "Let") +
           " your user open every serial device: run \"sudo usermod -aG " + group + " " + user +
           "\", then log out and log in again.";
}

QString loginAgainStep(const QString& group) {
    return "Log out and log in again (or restart the computer) so that your membership of the "
           "group '" +
           group + "' takes effect.";
}

DeviceAccessAdvice deviceAccessAdvice(const BridgeFacts& b, const UsbSetupFacts& f) {
    DeviceAccessAdvice a;
    const DeviceFile& file = b.file;
    const QString way = wayIn(file, f.user);
    a.mayOpen = !way.isEmpty();
    if (a.mayOpen) {
        a.finding = "Access: you may open it (" + way + ").";
        return a;
    }

    QStringList whyNot;
    // The device rule's way: udev grants the device to the user at the computer's screen.
    if (!f.deviceRule) {
        whyNot << "the device rule " + DeviceRuleName + " is not installed";
        a.fixes << installDeviceRuleStep();
    } else if (b.udev.known && !b.udev.uaccess) {
        whyNot << "the device rule has not been applied to it yet";
        a.fixes << "Unplug the unit and plug it in again, so that the device rule is applied to "
                   "it.";
    } else if (b.udev.uaccess) {
        whyNot << "'uaccess' grants it only to the user logged in at this computer's screen, and "
                  "this login is not that one";
        a.fixes << "Start the editor from a desktop login at this computer's own screen.";
    }
    // The group's way, when the device's group may use it and is not root's.
    if (grants(file.mode, 3) && file.group != 0) {
        if (file.groupListsUser) {
            whyNot << "you were added to its group '" + file.groupName +
                          "', but this login does not have it yet";
            a.fixes << loginAgainStep(file.groupName);
        } else {
            whyNot << "you are not in its group '" + file.groupName + "'";
            // Worded as an alternative when a device-rule fix is already listed.
            a.fixes << joinGroupStep(file.groupName, f.user.name, !a.fixes.isEmpty());
        }
    }
    // Reached when no reason applied; for example, the rule is installed, the udev facts are
    // unknown, and the group lacks read and write.
    if (a.fixes.isEmpty())
        a.fixes << "Unplug the unit and plug it in again, so that the system applies the device "
                   "rule and the group to it.";
    a.finding = "Access: you may not open it (it belongs to " + file.ownerName +
                " and the group '" + file.groupName + "', mode " +
                QString::number(file.mode, 8).rightJustified(4, '0') + ")" +
                (whyNot.isEmpty() ? QString() : ": " + whyNot.join("; ")) + ".";
    return a;
}

} // namespace quorvel
