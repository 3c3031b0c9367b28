#pragma once
// "Run Code Snip": the mounted file systems of this computer, one line each.

#include <QString>
#include <vector>

namespace quorvel {

struct MountedVolume {
    QString mountPoint;
    QString fileSystemType;
    QString device; // for a network file system, the share it mounts
    bool ready = true;
};

// The volumes as Qt's storage information finds them.
std::vector<MountedVolume> mountedVolumes();

// Whether a file system type is one that mounts a share of another computer.
bool isNetworkFileSystem(const QString& type);

// For each ready volume: its mount point, " - ", then the share for a network file system or the
// file system type for any other, and a line break. Volumes that are not ready are left out.
QString driveListText(const std::vector<MountedVolume>& volumes);

} // namespace quorvel
