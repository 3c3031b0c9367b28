#include "platform/SerialAccess.h"

#include "platform/BridgeDiscovery.h"
#include "platform/LocalFile.h"
#include "platform/SystemInfo.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quorvel {

#ifdef Q_OS_LINUX

namespace {

// The group names that own serial devices: Debian's and its kin's first, then Arch's.
const QStringList SerialGroupNames{"dialout", "uucp"};

const QStringList DeviceRuleFolders{"etc/udev/rules.d", "usr/lib/udev/rules.d", "lib/udev/rules.d",
                                    "usr/local/lib/udev/rules.d"};

QString groupName(gid_t gid) {
    const group* g = ::getgrgid(gid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(gid);
}

bool processHasGroup(gid_t gid) {
    if (::getegid() == gid) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(size_t(count), 0);
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[size_t(i)] == gid) return true;
    return false;
}

bool groupListsUser(const group& g, const passwd* user) {
    if (!user) return false;
    if (user->pw_gid == g.gr_gid) return true;
    for (char** member = g.gr_mem; member && *member; ++member)
        if (qstrcmp(*member, user->pw_name) == 0) return true;
    return false;
}

std::vector<SerialDeviceAccess> unitDevices(const QString& root) {
    std::vector<SerialDeviceAccess> devices;
    const QDir base(root);
    BridgeDiscovery discovery(base.filePath("sys"), base.filePath("dev"));
    for (BridgeFamily family : {BridgeFamily::CP2102, BridgeFamily::TUSB3410}) {
        PortMap scratch;
        for (const FoundBridge& b : discovery.search(family, scratch).bridges) {
            SerialDeviceAccess d;
            d.path = b.devicePath;
            const QByteArray local = localBytesOfPath(b.devicePath);
            d.mayOpen = ::access(local.constData(), R_OK | W_OK) == 0;
            struct stat st {};
            if (::stat(local.constData(), &st) == 0) d.group = groupName(st.st_gid);
            devices.push_back(d);
        }
    }
    return devices;
}

} // namespace

UsbSetupFacts gatherUsbSetupFacts(const UsbSetupSearch& where) {
    UsbSetupFacts facts;
    facts.driver = findUsbBridgeDriver({where.root, where.kernelRelease});
    facts.devices = unitDevices(where.root);
    const QDir base(where.root);
    for (const QString& folder : DeviceRuleFolders) {
        const QString path = base.filePath(folder + "/" + DeviceRuleName);
        if (QFileInfo::exists(path)) {
            facts.deviceRule = QDir::cleanPath("/" + folder + "/" + DeviceRuleName);
            break;
        }
    }

    const passwd* user = ::getpwuid(::getuid());
    if (user) facts.userName = QString::fromLocal8Bit(user->pw_name);
    QStringList candidates;
    for (const SerialDeviceAccess& d : facts.devices)
        if (!d.group.isEmpty()) candidates << d.group;
    candidates << SerialGroupNames;
    for (const QString& name : candidates) {
        const group* g = ::getgrnam(name.toLocal8Bit().constData());
        if (!g) continue;
        facts.accessGroup = name;
        facts.inAccessGroup = processHasGroup(g->gr_gid);
        facts.listedInAccessGroup = facts.inAccessGroup || groupListsUser(*g, user);
        break;
    }
    return facts;
}

#else

UsbSetupFacts gatherUsbSetupFacts(const UsbSetupSearch&) {
    // The drivers, devices and groups looked at above are those of Linux.
    UsbSetupFacts facts;
    facts.checked = false;
    return facts;
}

#endif

} // namespace quorvel
