/*
 * Lists the mounted file systems through QStorageInfo and marks each as ready only when it is both
 * valid and ready. It then renders the ready ones as text, showing the share for a network mount
 * and the file system type for any other.
 */
#include "diagnostics/DriveList.h"

#include <QStorageInfo>

namespace quorvel {

std::vector<MountedVolume> mountedVolumes() {
    std::vector<MountedVolume> volumes;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
        volumes.push_back({s.rootPath(), QString::fromUtf8(s.fileSystemType()),
                           QString::fromUtf8(s.device()), s.isValid() && s.isReady()});
    return volumes;
}

// The type is lowered before the lookup, so "NFS" counts as network; an empty or unlisted type
// does not.
bool isNetworkFileSystem(const QString& type) {
    static const QStringList network{
        "nfs", "nfs4", "cifs",      "smb3",  "smbfs",      "ncpfs",       "afs",
        "9p",  "ceph", "glusterfs", "davfs", "fuse.sshfs", "fuse.rclone", "fuse.davfs2"};
    return network.contains(type.toLower());
}

QString driveListText(const std::vector<MountedVolume>& volumes) {
    QString text;
    for (const MountedVolume& v : volumes) {
        if (!v.ready) continue;
        text += v.mountPoint + " - " +
                (isNetworkFileSystem(v.fileSystemType) ? v.device : v.fileSystemType) + "\n";
    }
    return text;
}

} // namespace quorvel
