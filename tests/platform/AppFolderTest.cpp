/*
 * Checks that QUORVEL_HOME chooses the application folder, that the folder gets created and fixed
 * file names resolve inside it, and that InstanceLock lets only one holder own a folder at a time.
 * It also checks that InstanceLock reports when it took over a lock left by a process that ended
 * without releasing it.
 */
#include "platform/AppFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quorvel;

TEST(AppFolder, QuorvelHomeNamesTheFolderAndFixedFilesLiveInIt) {
    QTemporaryDir dir;
    qputenv("QUORVEL_HOME", (dir.path() + "/home").toLocal8Bit());
    const AppFolder folder = AppFolder::fromEnvironment();
    // The variable is cleared right after reading so it cannot reach later tests in the same
    // process.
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

TEST(InstanceLock, TellsWhetherTheLastEditorEndedWithoutClosing) {
    QTemporaryDir dir;
    const AppFolder folder(dir.path());
    {
        InstanceLock first(folder);
        ASSERT_TRUE(first.acquire());
        EXPECT_FALSE(first.tookOverStaleLock());
    }
    {
        InstanceLock afterClose(folder);
        ASSERT_TRUE(afterClose.acquire());
        EXPECT_FALSE(afterClose.tookOverStaleLock());
    }
    // A process that takes the lock and ends at once without releasing it, as a killed editor.
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    // The child leaves through _exit, so no destructors run and the lock file stays behind. The
    // exit code tells the parent whether acquire succeeded.
    if (child == 0) {
        InstanceLock lock(folder);
        _exit(lock.acquire() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFileInfo::exists(folder.file("editor.lock")));

    InstanceLock afterDeath(folder);
    ASSERT_TRUE(afterDeath.acquire());
    EXPECT_TRUE(afterDeath.tookOverStaleLock());
}
