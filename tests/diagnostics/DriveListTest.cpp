// "Run Code Snip": the drive list's layout.

#include "diagnostics/DriveList.h"

#include <gtest/gtest.h>

using namespace quorvel;

// Each ready volume gives one line: its mount point, " - ", then the filesystem type. The nfs4 and
// cifs mounts show their source instead of their type, and the stick that is not ready is dropped.
TEST(DriveList, MountPointAndTypeOrShareOnePerLine) {
    const std::vector<MountedVolume> volumes = {
        {"/", "ext4", "/dev/sda1", true},
        {"/media/stick", "vfat", "/dev/sdb1", false}, // not ready: left out
        {"/net/projects", "nfs4", "server:/export/projects", true},
        {"/mnt/share", "cifs", "//server/share", true},
        {"/tmp", "tmpfs", "tmpfs", true},
    };
    EXPECT_EQ(driveListText(volumes), "/ - ext4\n"
                                      "/net/projects - server:/export/projects\n"
                                      "/mnt/share - //server/share\n"
                                      "/tmp - tmpfs\n");
    // With no volumes the text is empty, with no trailing newline.
    EXPECT_EQ(driveListText({}), "");
}

// Reads the mounts of the machine running the tests, so it holds only where "/" is mounted there.
TEST(DriveList, ThisMachineHasARoot) {
    bool root = false;
    for (const MountedVolume& v : mountedVolumes())
        root = root || v.mountPoint == "/";
    EXPECT_TRUE(root);
}
