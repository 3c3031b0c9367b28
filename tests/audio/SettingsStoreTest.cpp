// Storing the settings block against a simulated unit that stops answering half-way: what the
// unit's flash holds afterwards, and how a second store puts the unit's own values back.

#include "AudioRig.h"
#include "audio/Dac32Defaults.h"
#include "audio/KeptSettings.h"
#include "audio/SettingsStoreJob.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

constexpr int SettingsPage = 0x2A00;
constexpr int PageSize = 0x200;

QByteArray settingsPage(const AudioRig& rig) {
    return rig.unit->flash().read(SettingsPage, PageSize);
}

// The factory volumes over the block: what a restore of the defaults must leave.
QByteArray withFactoryVolumes(QByteArray block) {
    for (int k = 0; k < 6; ++k)
        for (int m = 0; m < 6; ++m)
            block[defaultVolumeOffset(k, m)] = char(factoryDefaultVolume(k, m));
    return block;
}

bool restoreDefaults(AudioRig& rig) {
    SettingsStoreJob store(rig.context, loadFactoryDefaultVolumes, {.stopFirst = true});
    return rig.run(store);
}

} // namespace

TEST(SettingsStore, AStoreStoppedAfterTheEraseIsPutBackWholeByARerun) {
    AudioRig rig;
    ASSERT_TRUE(rig.openAndSettle());
    const QByteArray original = rig.storedBlock();
    // The unit takes the stop, the version and settings reads, the mode change and the erase,
    // and then hears nothing more.
    UnitFaults silent;
    silent.silentAfter = 5;
    rig.unit->setFaults(silent);
    EXPECT_FALSE(restoreDefaults(rig));

    const QString kept = keptSettingsPath(rig.dir.path(), "123456");
    EXPECT_EQ(settingsPage(rig), QByteArray(PageSize, char(0xFF)));
    EXPECT_EQ(rig.dir.read("UnitSettings-123456.QVs"), original);
    const QStringList shown = rig.host.messageTexts();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.last().startsWith(SettingsNotStoredText)) << qPrintable(shown.last());
    EXPECT_TRUE(shown.last().endsWith(
        "\nThe unit's settings page may now be erased or only partly written. Its settings as "
        "they were are kept in " +
        kept +
        ": give the same command again once the unit answers, and they are written back with "
        "the new values."))
        << qPrintable(shown.last());

    // The unit answers again; it reports an erased page, and the rerun writes the kept block
    // with the new volumes, not the erased bytes with them.
    rig.unit->setFaults({});
    ASSERT_TRUE(rig.openAndSettle());
    ASSERT_EQ(rig.linkBlock(), QByteArray(64, char(0xFF)));
    rig.host.messages.clear();
    ASSERT_TRUE(restoreDefaults(rig));
    EXPECT_TRUE(rig.host.messages.empty()) << qPrintable(rig.host.messageTexts().join('|'));
    EXPECT_EQ(settingsPage(rig),
              withFactoryVolumes(original) + QByteArray(PageSize - 64, char(0xFF)));
    EXPECT_EQ(rig.settings.updateRate, 7812);
}

TEST(SettingsStore, AnErasedPageWithNothingKeptIsLeftAlone) {
    AudioRig rig;
    rig.unit->flash().erasePage(SettingsPage);
    ASSERT_TRUE(rig.openAndSettle());
    EXPECT_FALSE(restoreDefaults(rig));
    const QString kept = keptSettingsPath(rig.dir.path(), "123456");
    EXPECT_EQ(rig.host.messageTexts(),
              QStringList{SettingsNotStoredText +
                          "\nThe unit's settings page is erased, and no copy of its settings is "
                          "kept in " +
                          kept + " (no such file). Nothing was written."});
    EXPECT_TRUE(rig.framesWithCode(0x34).empty());
    EXPECT_EQ(settingsPage(rig), QByteArray(PageSize, char(0xFF)));
}

TEST(SettingsStore, AfterABlockTheUnitWroteWronglyARerunWritesTheKeptOne) {
    AudioRig rig;
    ASSERT_TRUE(rig.openAndSettle());
    const QByteArray original = rig.storedBlock();
    // The unit takes every message but its flash keeps one wrong bit in the update rate.
    UnitFaults flipped;
    flipped.flipProgrammedByteAt = SettingsPage + 1;
    rig.unit->setFaults(flipped);
    EXPECT_FALSE(restoreDefaults(rig));
    ASSERT_NE(rig.storedBlock(), withFactoryVolumes(original));

    // The rerun starts from the kept block, not from the wrong one the unit now reports.
    rig.unit->setFaults({});
    ASSERT_TRUE(restoreDefaults(rig));
    EXPECT_EQ(settingsPage(rig),
              withFactoryVolumes(original) + QByteArray(PageSize - 64, char(0xFF)));
    EXPECT_EQ(rig.dir.read("UnitSettings-123456.QVs"), original);

    // Confirmed: the next store starts from what the unit holds, and keeps that.
    ASSERT_TRUE(restoreDefaults(rig));
    EXPECT_EQ(rig.dir.read("UnitSettings-123456.QVs"), withFactoryVolumes(original));
}
