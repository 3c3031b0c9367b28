#include "platform/AppFolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvel;

TEST(AppFolder, QuorvelHomeNamesTheFolderAndFixedFilesLiveInIt) {
    QTemporaryDir dir;
    qputenv("QUORVEL_HOME", (dir.path() + "/home").toLocal8Bit());
    const AppFolder folder = AppFolder::fromEnvironment();
    qunsetenv("QUORVEL_HOME");
    EXPECT_EQ(dir.path() + "/home", folder.path());
    EXPECT_TRUE(QDir(folder.path()).exists());
    EXPECT_EQ(dir.path() + "/home/temp.QVq", folder.file("temp.QVq"));
}

TEST(InstanceLock, OnlyOneEditorOwnsAFolder) {
    QTemporaryDir dir;
    const AppFolder folder(dir.path());
    InstanceLock first(folder);
    ASSERT_TRUE(first.acquire());
    InstanceLock second(folder);
    EXPECT_FALSE(second.acquire());
}
