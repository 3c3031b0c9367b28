// Uploads, archives and restores against the simulated unit through the real link, on a fake
// clock: what reaches the unit, in which order, and what its flash holds afterwards.

#include "TransferRig.h"
#include "session/SessionFiles.h"
#include "transfer/RestorePlan.h"

#include <gtest/gtest.h>

using namespace quorvel;
using test::SentFrame;
using test::TransferRig;

namespace {

std::vector<SentFrame> flashFrames(const std::vector<SentFrame>& frames) {
    std::vector<SentFrame> out;
    for (const SentFrame& f : frames)
        if (f.code == 0x34 || f.code == 0x35) out.push_back(f);
    return out;
}

int count(const std::vector<SentFrame>& frames, uint8_t code) {
    return int(std::count_if(frames.begin(), frames.end(),
                             [&](const SentFrame& f) { return f.code == code; }));
}

QByteArray entries(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int v : values) {
        bytes.append(char(v >> 8));
        bytes.append(char(v & 0xFF));
    }
    return bytes;
}

} // namespace

TEST(UnitTransfer, OverwriteErasesTheTableWritesTheBlocksAndTheTableLast) {
    TransferRig rig;
    rig.storeSessions({0x6C00, 0x7000}); // old data the erases must clear
    const UploadPlan plan = rig.plan({test::writeSessionOfSize(rig.files, "a", 300),
                                      test::writeSessionOfSize(rig.files, "b", 500)});
    const StepOutcome out = rig.transfer.programUploadImage(plan, true, true);
    ASSERT_TRUE(out.done()) << qPrintable(out.text);
    EXPECT_EQ(out.text, "2 sessions stored in the Quorvel unit and verified.");

    const auto frames = rig.takeFrames();
    const auto flash = flashFrames(frames);
    std::vector<std::pair<int, int>> expected = {{0x34, 0xEC00}, {0x34, 0x6C00}};
    for (int a = 0x6C00; a < 0x6F80; a += 64) {
        if (a == 0x6E00) expected.push_back({0x34, 0x6E00});
        expected.push_back({0x35, a});
    }
    expected.push_back({0x35, 0xEC00});
    ASSERT_EQ(flash.size(), expected.size());
    for (size_t i = 0; i < flash.size(); ++i) {
        EXPECT_EQ(flash[i].code, expected[i].first) << i;
        EXPECT_EQ(flash[i].address, expected[i].second) << i;
    }
    EXPECT_GT(count(frames, 0x38), 0); // the read-back

    EXPECT_EQ(rig.flash(0xEC00, 8), entries({0x6C00, 0x6D2C, 0x6F80, 0xFFFF}));
    EXPECT_EQ(rig.flash(0x6C00, 7 * 128), plan.paddedImage());
    EXPECT_EQ(rig.flash(0x6F20, 0x60), QByteArray(0x60, char(0xFF)));
}

TEST(UnitTransfer, AppendWritesAboveTheStoredSessionsAndOneTableEntry) {
    TransferRig rig;
    rig.storeSessions({0x6C00, 0x6D00, 0x6E80, 0x7080});
    const QByteArray before = rig.flash(0x6C00, 0x7080 - 0x6C00);
    ASSERT_TRUE(rig.transfer.readSessionTable());
    EXPECT_EQ(rig.transfer.storedSessions(), 3);
    EXPECT_EQ(rig.transfer.nextFreeAddress(), 0x7080);
    rig.takeFrames();

    const UploadPlan plan =
        rig.plan({test::writeSessionOfSize(rig.files, "a", 400)}, {true, 3, 0x7080});
    ASSERT_TRUE(rig.transfer.programUploadImage(plan, false, true).done());
    const auto flash = flashFrames(rig.takeFrames());
    // 0x7080 lies inside a page that holds stored data: no erase until page 0x7200.
    ASSERT_GE(flash.size(), 4u);
    EXPECT_EQ(flash[0].code, 0x35);
    EXPECT_EQ(flash[0].address, 0x7080);
    const auto erase =
        std::find_if(flash.begin(), flash.end(), [](const SentFrame& f) { return f.code == 0x34; });
    ASSERT_NE(erase, flash.end());
    EXPECT_EQ(erase->address, 0x7200);
    EXPECT_EQ(flash.back().address, 0xEC08);
    EXPECT_EQ(rig.flash(0x6C00, 0x7080 - 0x6C00), before);
    EXPECT_EQ(rig.unit->flash().sessionTable(),
              (std::vector<int>{0x6C00, 0x6D00, 0x6E80, 0x7080, 0x7280}));
}

TEST(UnitTransfer, VerificationFindsAByteTheFlashDidNotKeep) {
    TransferRig rig;
    UnitFaults faults;
    faults.flipProgrammedByteAt = 0x6C05;
    rig.unit->setFaults(faults);
    const UploadPlan plan = rig.plan({test::writeSessionOfSize(rig.files, "a", 300)});
    const uint8_t written = uint8_t(plan.image.bytes[5]);
    const StepOutcome out = rig.transfer.programUploadImage(plan, true, true);
    EXPECT_EQ(out.result, StepOutcome::Result::Failed);
    const QString hex = QString("%1").arg(written, 2, 16, QChar('0')).toUpper();
    const QString flipped = QString("%1").arg(written ^ 1, 2, 16, QChar('0')).toUpper();
    EXPECT_EQ(out.text, "Verification failed: the byte at 0x6C05 reads 0x" + flipped + " where 0x" +
                            hex + " was stored.\nThe upload did not succeed.");
    EXPECT_EQ(rig.host.messageTexts().back(), out.text);

    // Without verification nothing is read back, and nothing notices.
    rig.takeFrames();
    EXPECT_TRUE(rig.transfer.programUploadImage(plan, true, false).done());
    EXPECT_EQ(count(rig.takeFrames(), 0x38), 0);
}

TEST(UnitTransfer, AnAppendCutShortBySilenceLeavesTheStoredSessionsPlayable) {
    TransferRig rig;
    rig.storeSessions({0x6C00, 0x6D00, 0x6E80, 0x7080});
    ASSERT_TRUE(rig.transfer.readSessionTable());
    UnitFaults faults;
    faults.silentAfter = 8; // the mode change and a few blocks
    rig.unit->setFaults(faults);
    const UploadPlan plan =
        rig.plan({test::writeSessionOfSize(rig.files, "a", 1500)}, {true, 3, 0x7080});
    const StepOutcome out = rig.transfer.programUploadImage(plan, false, true);
    EXPECT_EQ(out.result, StepOutcome::Result::Failed);
    EXPECT_TRUE(rig.host.messageTexts().contains(
        "The Quorvel unit is not responding.\nCheck to see if the unit is on.\n"
        "Check the USB connection."));
    EXPECT_TRUE(out.text.startsWith("The upload stopped after 3 of 12 blocks were stored (up to "
                                    "0x7200).\n"))
        << qPrintable(out.text);
    EXPECT_TRUE(out.text.endsWith("The session table was not changed: the sessions stored before "
                                  "are still there."));
    EXPECT_EQ(rig.unit->flash().sessionTable(), (std::vector<int>{0x6C00, 0x6D00, 0x6E80, 0x7080}));
}

TEST(UnitTransfer, AnOverwriteCutShortByTheCableLeavesAnEmptyTable) {
    TransferRig rig;
    rig.storeSessions({0x6C00, 0x6D00, 0x7000});
    UnitFaults faults;
    faults.unplugAfter = 6;
    rig.unit->setFaults(faults);
    const UploadPlan plan = rig.plan({test::writeSessionOfSize(rig.files, "a", 1500)});
    const StepOutcome out = rig.transfer.programUploadImage(plan, true, true);
    EXPECT_EQ(out.result, StepOutcome::Result::Failed);
    EXPECT_TRUE(rig.host.messageTexts().contains("Lost contact with COM4 port."));
    EXPECT_TRUE(out.text.endsWith("The session table is empty: the unit holds no sessions now."))
        << qPrintable(out.text);
    EXPECT_TRUE(rig.unit->flash().sessionTable().empty());
}

TEST(UnitTransfer, ArchiveThenRestoreGivesBackTheDataAreaAndTableByteForByte) {
    TransferRig rig;
    const UploadPlan plan = rig.plan({test::writeSessionOfSize(rig.files, "a", 700),
                                      test::writeSessionOfSize(rig.files, "b", 900)});
    ASSERT_TRUE(rig.transfer.programUploadImage(plan, true, false).done());
    const int nextFree = plan.tableEntries.back();
    const QByteArray data = rig.flash(0x6C00, nextFree - 0x6C00);
    const QByteArray table = rig.flash(0xEC00, 512);

    ASSERT_TRUE(rig.transfer.readSessionTable());
    const QString path = rig.files.file("unit.QVk");
    const StepOutcome archived = rig.transfer.archiveUnitSessions(path);
    ASSERT_TRUE(archived.done()) << qPrintable(archived.text);
    const QByteArray file = readWholeFile(path);
    EXPECT_TRUE(file.startsWith("2,108,0,")) << file.left(30).constData();
    EXPECT_EQ(file.count('\n'), 1 + (nextFree - 0x6C00) / 64);

    // Something else goes in, then the archive comes back.
    const UploadPlan other = rig.plan({test::writeSessionOfSize(rig.files, "c", 2000)});
    ASSERT_TRUE(rig.transfer.programUploadImage(other, true, false).done());
    const RestoreRead read = readArchiveForRestore(file, "unit.QVk");
    ASSERT_TRUE(read.archive);
    const StepOutcome restored = rig.transfer.restoreArchive(*read.archive);
    ASSERT_TRUE(restored.done()) << qPrintable(restored.text);
    EXPECT_EQ(restored.text, "2 sessions restored and verified.");
    EXPECT_EQ(rig.flash(0x6C00, nextFree - 0x6C00), data);
    EXPECT_EQ(rig.flash(0xEC00, 512), table);
}

TEST(UnitTransfer, AnArchiveWithABlockMissingIsRefusedAndNoFileWritten) {
    TransferRig rig;
    rig.storeSessions({0x6C00, 0x6D00});
    ASSERT_TRUE(rig.transfer.readSessionTable());
    UnitFaults faults;
    faults.skipStreamBlock = 1;
    rig.unit->setFaults(faults);
    const QString path = rig.files.file("unit.QVk");
    const StepOutcome out = rig.transfer.archiveUnitSessions(path);
    EXPECT_EQ(out.result, StepOutcome::Result::Failed);
    EXPECT_EQ(out.text, "The archive is incomplete: the unit did not send the block at 0x6C40.\n"
                        "No archive was written.");
    EXPECT_FALSE(QFile::exists(path));
}

TEST(UnitTransfer, ARestoreCutShortIsReportedAndLeavesAnEmptyTable) {
    TransferRig rig;
    rig.storeSessions({0x6C00, 0x6D00, 0x7000});
    Archive archive;
    archive.sessions = 1;
    archive.table = entries({0x6C00, 0x7000});
    for (int a = 0x6C00; a < 0x7000; a += 64)
        archive.blocks.push_back({a, QByteArray(64, char(a >> 6))});
    UnitFaults faults;
    faults.unplugAfter = 5;
    rig.unit->setFaults(faults);
    const StepOutcome out = rig.transfer.restoreArchive(archive);
    EXPECT_EQ(out.result, StepOutcome::Result::Failed);
    EXPECT_TRUE(out.text.startsWith("The restore stopped after ")) << qPrintable(out.text);
    EXPECT_TRUE(out.text.endsWith("The session table is empty: the unit holds no sessions now."));
    EXPECT_TRUE(rig.unit->flash().sessionTable().empty());
}

TEST(UnitTransfer, RejectedMessagesAndSpoiltRepliesAreSentAgainAndTheUploadCompletes) {
    TransferRig rig;
    UnitFaults faults;
    faults.rejectEvery = 5;
    faults.corruptEvery = 9;
    rig.unit->setFaults(faults);
    const UploadPlan plan = rig.plan({test::writeSessionOfSize(rig.files, "a", 1200)});
    const StepOutcome out = rig.transfer.programUploadImage(plan, true, true);
    ASSERT_TRUE(out.done()) << qPrintable(out.text);
    EXPECT_EQ(rig.flash(0x6C00, int(plan.paddedImage().size())), plan.paddedImage());
    EXPECT_EQ(rig.unit->flash().sessionTable(), plan.tableEntries);
}
