/*
 * Checks PortMap: loading user choices from Ports.map in the app folder and saving them back. It
 * also checks that discovered bridges are placed on the lowest numbers the user has not chosen.
 */
#include "platform/PortMap.h"

#include "platform/AppFolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvel;

TEST(PortMap, UserChoicesSurviveInTheMapFile) {
    QTemporaryDir dir;
    AppFolder folder(dir.path());
    {
        QFile file(folder.file(QStringLiteral("Ports.map")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "# chosen by hand\n3=/dev/pts/4\n17=/dev/ttyS9\nnonsense\n5=\n16 = Simulated unit\n");
    }
    QStringList problems;
    PortMap map = PortMap::load(folder, &problems);
    EXPECT_EQ(problems.size(), 3);
    EXPECT_EQ(map.path(3), QStringLiteral("/dev/pts/4"));
    EXPECT_EQ(map.path(16), PortMap::SimulatedUnitPath);
    EXPECT_TRUE(map.path(5).isEmpty());
    EXPECT_TRUE(map.path(0).isEmpty());
    EXPECT_TRUE(map.path(17).isEmpty());

    // Pointing a number at an empty path clears that choice, so 3 is absent after the reload.
    map.point(3, QString());
    map.point(7, QStringLiteral("/tmp/quorvel-link"));
    map.setBridges({QStringLiteral("/dev/ttyUSB0")});
    ASSERT_TRUE(map.save(folder));
    const PortMap again = PortMap::load(folder);
    EXPECT_TRUE(again.path(3).isEmpty());
    EXPECT_EQ(again.path(7), QStringLiteral("/tmp/quorvel-link"));
    EXPECT_TRUE(again.path(1).isEmpty()); // discovered bridges are found again, not stored
}

TEST(PortMap, BridgesFillTheLowestFreeNumbers) {
    PortMap map;
    map.point(1, QStringLiteral("/dev/pts/2"));
    map.setBridges({QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB1")});
    EXPECT_EQ(map.numberOf(QStringLiteral("/dev/ttyUSB0")), 2);
    EXPECT_EQ(map.numberOf(QStringLiteral("/dev/ttyUSB1")), 3);
    EXPECT_TRUE(map.isBridge(2));
    EXPECT_FALSE(map.isBridge(1));
    EXPECT_TRUE(map.isUserChoice(1));

    // Pointing a number at a bridge pins it there; the other bridge moves to a free number.
    map.point(2, QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(map.numberOf(QStringLiteral("/dev/ttyUSB1")), 2);
    EXPECT_EQ(map.numberOf(QStringLiteral("/dev/ttyUSB0")), 3);

    // With no bridges left, number 3 is free again, while the pinned choice 2 keeps /dev/ttyUSB1.
    map.setBridges({});
    EXPECT_EQ(map.path(3), QString());
    EXPECT_EQ(map.path(2), QStringLiteral("/dev/ttyUSB1"));
}

TEST(PortMap, MissingFileMeansNoChoices) {
    QTemporaryDir dir;
    QStringList problems;
    const PortMap map = PortMap::load(AppFolder(dir.path()), &problems);
    // A missing map file counts as no problem, and none of the numbers 1 to 16 is set.
    EXPECT_TRUE(problems.isEmpty());
    for (int number = 1; number <= 16; ++number)
        EXPECT_TRUE(map.path(number).isEmpty());
}
