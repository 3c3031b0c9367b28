/*
 * Gathers the USB set-up facts on Linux by reading the kernel's device tree, /dev, udev's records,
 * /proc and the user and group databases, all below a root folder that tests can move.
 * gatherUsbSetupFacts drives the work. It finds the bridge drivers and the device rule, scans for
 * ModemManager once, then builds one BridgeFacts per bridge from bridgesOnBus. Last it picks the
 * access group, which needs the groups of the bridges' device files. On other systems it only
 * marks the facts unchecked, and usbSetupSearchFrom and sysfsOf fill and resolve the search
 * folders by the same fallback rule.
 */
#include "platform/SerialAccess.h"

#include "platform/LocalFile.h"
#include "platform/SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#ifdef Q_OS_LINUX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

namespace quorvel {

namespace {

// An empty given folder falls back to the usual one under root: with usual "sys", root "/" gives
// "/sys" and root "/tmp/t" gives "/tmp/t/sys". A given folder is used as it stands and is not
// joined to root.
QString below(const QString& root, const QString& given, const QString& usual) {
    return given.isEmpty() ? QDir(root).filePath(usual) : given;
}

} // namespace

#ifdef Q_OS_LINUX

namespace {

// The group names that own serial devices: Debian's and its kin's first, then Arch's.
const QStringList SerialGroupNames{"dialout", "uucp"};

// Searched in this order; only the first folder holding the rule is reported.
const QStringList DeviceRuleFolders{"etc/udev/rules.d", "usr/lib/udev/rules.d", "lib/udev/rules.d",
                                    "usr/local/lib/udev/rules.d"};

// A gid the group database does not know comes back as its number, so a missing entry still gives
// something to show.
QString groupName(gid_t gid) {
    const group* g = ::getgrgid(gid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(gid);
}

QString userName(uid_t uid) {
    const passwd* user = ::getpwuid(uid);
    return user ? QString::fromLocal8Bit(user->pw_name) : QString::number(uid);
}

// getgroups(0, nullptr) asks only for the count. The effective gid is added first because the
// supplementary list need not hold it, so it may appear twice, which hasGroup does not mind. A
// failing second call (got -1) adds nothing.
UserIdentity currentUser() {
    UserIdentity user;
    user.uid = ::getuid();
    user.name = userName(user.uid);
    user.groups.push_back(::getegid());
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> groups(size_t(count), 0);
        const int got = ::getgroups(count, groups.data());
        for (int i = 0; i < got; ++i)
            user.groups.push_back(groups[size_t(i)]);
    }
    return user;
}

bool hasGroup(const UserIdentity& user, quint32 gid) {
    return std::find(user.groups.begin(), user.groups.end(), gid) != user.groups.end();
}

// Whether the group database names the user as a member (or as the user's primary group), which
// can be true before this login has the group.
bool groupListsUser(gid_t gid, const QString& name) {
    // Without a group entry no membership can be shown.
    const group* g = ::getgrgid(gid);
    if (!g) return false;
    const QByteArray wanted = name.toLocal8Bit();
    // The primary group is kept in the user's passwd entry, not in the group's member list, so it
    // is checked separately.
    if (const passwd* user = ::getpwnam(wanted.constData()); user && user->pw_gid == gid)
        return true;
    for (char** member = g->gr_mem; member && *member; ++member)
        if (wanted == *member) return true;
    return false;
}

// The users a file's POSIX access list lets read and write. Its stored form: a 4-byte version,
// then 8-byte entries of tag (2 bytes), permissions (2) and id (4), little-endian.
std::vector<quint32> aclUsers(const QByteArray& path) {
    // Permission bits 4 and 2 are read and write, so (permissions & 6) == 6 needs both.
    constexpr quint16 UserEntry = 0x02;
    char buffer[1024];
    // getxattr returns -1 when the file has no access list, cannot be read, or has a list that
    // does not fit in 1024 bytes; n > 4 then lets no entry be read. Example: bytes 02 00 06 00 E8
    // 03 00 00 at offset 4 give tag 2, permissions 6 and id 1000, which is kept.
    const ssize_t n =
        ::getxattr(path.constData(), "system.posix_acl_access", buffer, sizeof buffer);
    std::vector<quint32> users;
    const auto at = [&](ssize_t i) { return quint32(static_cast<unsigned char>(buffer[i])); };
    // i + 8 <= n stops before a trailing partial entry.
    for (ssize_t i = 4; n > 4 && i + 8 <= n; i += 8) {
        const quint32 tag = at(i) | at(i + 1) << 8;
        const quint32 permissions = at(i + 2) | at(i + 3) << 8;
        const quint32 id = at(i + 4) | at(i + 5) << 8 | at(i + 6) << 16 | at(i + 7) << 24;
        if (tag == UserEntry && (permissions & 6) == 6) users.push_back(id);
    }
    return users;
}

DeviceFile deviceFile(const QString& path, const UserIdentity& user) {
    DeviceFile f;
    f.path = path;
    const QByteArray local = localBytesOfPath(path);
    struct stat st {};
    // A missing or unreadable device leaves exists false and every field but path at its default.
    if (::stat(local.constData(), &st) != 0) return f;
    f.exists = true;
    // Only the nine permission bits are kept; the file type and the set-id bits are dropped.
    f.mode = st.st_mode & 0777;
    f.owner = st.st_uid;
    f.group = st.st_gid;
    f.ownerName = userName(st.st_uid);
    f.groupName = groupName(st.st_gid);
    f.groupListsUser = groupListsUser(st.st_gid, user.name);
    f.aclUsers = aclUsers(local);
    return f;
}

// The /dev/serial/by-id link that leads to the device file.
QString stableName(const QString& dev, const QString& devicePath) {
    const QString folder = dev + QStringLiteral("/serial/by-id");
    const QString target = QFileInfo(devicePath).canonicalFilePath();
    // A device path that cannot be resolved, for example because it does not exist, gets no stable
    // name.
    if (target.isEmpty()) return {};
    // QDir::System lets links that lead to device files, not regular files, be listed; links are
    // matched by their canonical targets.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::System)) {
        const QString link = folder + QLatin1Char('/') + name;
        if (QFileInfo(link).canonicalFilePath() == target) return link;
    }
    return {};
}

// udev keeps its record of a character device under "c" + major:minor; "G:" and "Q:" lines
// carry its tags, "E:" lines its properties.
UdevRecord udevRecord(const QString& root, const QString& sysfs, const QString& ttyName) {
    UdevRecord record;
    // The tty's dev attribute holds MAJOR:MINOR, e.g. "188:0", which names the record
    // run/udev/data/c188:0 below root rather than below sysfs.
    QFile numbers(sysfs + QStringLiteral("/class/tty/") + ttyName + QStringLiteral("/dev"));
    if (!numbers.open(QIODevice::ReadOnly)) return record;
    const QString device = QString::fromLatin1(numbers.read(64)).trimmed();
    QFile data(QDir(root).filePath(QStringLiteral("run/udev/data/c") + device));
    // known stays false without the numbers or the record; with both, up to 1 MiB of the record is
    // read.
    if (device.isEmpty() || !data.open(QIODevice::ReadOnly)) return record;
    record.known = true;
    for (const QByteArray& raw : data.read(1 << 20).split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line == "G:uaccess" || line == "Q:uaccess") record.uaccess = true;
        if (line == "E:ID_MM_DEVICE_IGNORE=1") record.modemManagerIgnores = true;
    }
    return record;
}

// state stays NotChecked when no numbered /proc entry is seen at all.
struct ModemManagerProcesses {
    ModemManagerState state = ModemManagerState::NotChecked;
    QStringList fdFolders; // one per ModemManager process
};

ModemManagerProcesses modemManagerProcesses(const QString& root) {
    ModemManagerProcesses found;
    const QDir proc(QDir(root).filePath(QStringLiteral("proc")));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    bool anyProcess = false;
    for (const QString& pid : entries) {
        bool number = false;
        // Only entries named by a number are processes; the rest of /proc is skipped.
        pid.toLongLong(&number);
        if (!number) continue;
        anyProcess = true;
        // comm holds the process name with a trailing newline, which trimmed() removes before the
        // comparison.
        QFile comm(proc.filePath(pid + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.read(64).trimmed() == "ModemManager")
            found.fdFolders << proc.filePath(pid + QStringLiteral("/fd"));
    }
    // Without any process folder /proc could not be read, so the state stays NotChecked instead of
    // claiming NotRunning.
    if (anyProcess)
        found.state =
            found.fdFolders.isEmpty() ? ModemManagerState::NotRunning : ModemManagerState::Running;
    return found;
}

// Whether a ModemManager process has one of the device's names open; nothing when its open
// files cannot be seen (they are root's, and only root may look).
std::optional<bool> modemManagerHas(const ModemManagerProcesses& mm, const QStringList& names) {
    // Each fd entry is a link to an opened file, and its target is compared with every given name.
    // One unreadable fd folder makes the whole answer unknown.
    for (const QString& folder : mm.fdFolders) {
        const QDir fds(folder);
        if (!fds.exists() || !fds.isReadable()) return std::nullopt;
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System))
            if (names.contains(QFileInfo(fds.filePath(fd)).symLinkTarget())) return true;
    }
    return false;
}

// The kernel looks for firmware in an "updates" folder first and in a folder of the running
// kernel's release before the folder itself; a file may be stored compressed.
std::optional<QString> findFirmware(const QString& folder, const QString& release) {
    // With release R, the places are folder/updates/R, folder/updates, folder/R and then folder.
    // In each place every name in Tusb3410FirmwareNames is tried plain, then with .xz, then with
    // .zst, and the first existing file wins.
    const QStringList places{folder + "/updates/" + release, folder + "/updates",
                             folder + "/" + release, folder};
    for (const QString& place : places)
        for (const QString& name : Tusb3410FirmwareNames)
            for (const QString& suffix : {QString(), QString(".xz"), QString(".zst")})
                if (QFileInfo(place + "/" + name + suffix).isFile())
                    return QDir::cleanPath(place + "/" + name + suffix);
    return std::nullopt;
}

// Runs after the bridges are known: the groups of their existing device files come first, then the
// usual serial group names. Names the database does not know and gid 0 are passed over. When no
// candidate is left, accessGroup stays empty and both flags false.
void findAccessGroup(UsbSetupFacts& facts) {
    QStringList candidates;
    for (const BridgeFacts& b : facts.bridges)
        if (b.file.exists) candidates << b.file.groupName;
    candidates << SerialGroupNames;
    for (const QString& name : candidates) {
        const group* g = ::getgrnam(name.toLocal8Bit().constData());
        if (!g || g->gr_gid == 0) continue;
        facts.accessGroup = name;
        facts.inAccessGroup = hasGroup(facts.user, g->gr_gid);
        // A login that already has the group counts as listed too; otherwise only the database can
        // show that the user was added since.
        facts.listedInAccessGroup =
            facts.inAccessGroup || groupListsUser(g->gr_gid, facts.user.name);
        return;
    }
}

} // namespace

UsbSetupFacts gatherUsbSetupFacts(const UsbSetupSearch& where) {
    UsbSetupFacts facts;
    const QString sysfs = below(where.root, where.sysfs, "sys");
    const QString dev = below(where.root, where.dev, "dev");
    // The release chooses both the module folder for the driver search and the firmware
    // subfolders.
    const QString release =
        where.kernelRelease.isEmpty() ? QSysInfo::kernelVersion() : where.kernelRelease;
    facts.firmwareFolder = QDir::cleanPath(below(where.root, where.firmware, "lib/firmware"));
    // A given user lets tests judge access for someone other than the caller.
    facts.user = where.user ? *where.user : currentUser();

    // One entry per bridge model, even when no such bridge is plugged in.
    for (const BridgeModel& model : bridgeModels())
        facts.drivers.push_back(
            {model.driver, findBridgeDriver({where.root, release}, model.driver)});
    const QDir base(where.root);
    for (const QString& folder : DeviceRuleFolders) {
        if (QFileInfo::exists(base.filePath(folder + "/" + DeviceRuleName))) {
            // Reported as the system path without root, though the check is made below root.
            facts.deviceRule = QDir::cleanPath("/" + folder + "/" + DeviceRuleName);
            break;
        }
    }

    // /proc is scanned once, and the result is shared by every bridge.
    const ModemManagerProcesses mm = modemManagerProcesses(where.root);
    facts.modemManager = mm.state;
    for (const BridgeOnBus& bus : bridgesOnBus(sysfs)) {
        BridgeFacts b;
        b.bus = bus;
        // The bridge's driverModule comes from the entry whose name is its family's driver.
        for (const auto& [name, found] : facts.drivers)
            if (name == bridgeModel(bus.family).driver) b.driverModule = found;
        if (!bus.ttyName.isEmpty()) {
            b.file = deviceFile(dev + "/" + bus.ttyName, facts.user);
            b.stableName = stableName(dev, b.file.path);
            b.udev = udevRecord(where.root, sysfs, bus.ttyName);
            // Its open files are looked at only when ModemManager was seen running, otherwise
            // modemManagerHasIt stays empty. Both the path below dev and the plain /dev name are
            // passed because the process's links show system paths.
            if (mm.state == ModemManagerState::Running)
                b.modemManagerHasIt = modemManagerHas(mm, {b.file.path, "/dev/" + bus.ttyName});
        } else if (bus.family == BridgeFamily::TUSB3410) {
            b.firmware = findFirmware(facts.firmwareFolder, release);
        }
        facts.bridges.push_back(b);
    }
    // Must come last: it reads the device file groups of the bridges just gathered.
    findAccessGroup(facts);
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

// root stays "/" and dev and kernelRelease stay empty; an unset variable gives an empty folder,
// which below() turns into the system's own.
UsbSetupSearch usbSetupSearchFrom(Host& host) {
    UsbSetupSearch where;
    where.sysfs = host.environment(QStringLiteral("QUORVEL_SYSFS")).value_or(QString());
    where.firmware = host.environment(QStringLiteral("QUORVEL_FIRMWARE")).value_or(QString());
    return where;
}

// Resolves sysfs by the same rule gatherUsbSetupFacts uses, so callers look at the same tree.
QString sysfsOf(const UsbSetupSearch& where) {
    return below(where.root, where.sysfs, "sys");
}

} // namespace quorvel
