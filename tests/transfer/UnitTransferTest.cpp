// Uploads, archives and restores against the simulated unit through the real link, on a fake
// clock: what reaches the unit, in which order, and what its flash holds afterwards.

#include "TransferRig.h"
#include "session/SessionFiles.h"
#include "transfer/ArchiveJob.h"
#include "transfer/ProgramImageJob.h"
#include "transfer/RestoreJob.h"
#include "transfer/RestorePlan.h"

#include <gtest/gtest.h>
#include <set>

using namespace quorvel;
using test::SentFrame;
using test::TransferRig;

namespace {

// Keeps the erase (0x34) and programming (0x35) frames that the order checks compare; 0x38 frames
// are the read-back.
std::vector<SentFrame> flashFrames(const std::vector<SentFrame>& frames) {
    std::vector<SentFrame> out;
    for (const SentFrame& f : frames)
        if (f.code == 0x34 || f.code == 0x35) out.push_back(f);
    return out;
}

// An address of -1, the default, matches frames of that code at any address.
int count(const std::vector<SentFrame>& frames, uint8_t code, int address = -1) {
    return int(std::count_if(frames.begin(), frames.end(), [&](const SentFrame& f) {
        return f.code == code && (address < 0 || f.address == address);
    }));
}

// Table entries as the unit stores them, high byte first: 0x6D2C gives 6D 2C.
QByteArray entries(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int v : values) {
        bytes.append(char(v >> 8));
        bytes.append(char(v & 0xFF));
    }
    return bytes;
}

// Gives an empty string when the host showed no message, so the comparison simply fails.
QString lastMessage(const ScriptedHost& host) {
    return host.messages.empty() ? QString() : host.messages.back().text;
}

} // namespace

TEST(UnitTransfer, OverwriteErasesTheTableWritesTheBlocksAndTheTableLast) {
    TransferRig rig;
    // These stored data reach 0x7000, past the new end at 0x6F80. The check of 0x6F20 onwards
    // therefore passes only if the page erases cleared them.
    rig.storeSessions({0x6C00, 0x7000}); // old data the erases must clear
    const UploadPlan plan = rig.plan({test::writeSessionOfSize(rig.files, "a", 300),
                                      test::writeSessionOfSize(rig.files, "b", 500)});
    // The fourth argument is true in each overwrite here and false in each append. The fifth turns
    // on the read-back of 0x38 frames.
    ProgramImageJob job(rig.link, rig.host, plan, true, true);
    ASSERT_TRUE(rig.run(job)) << qPrintable(job.text());
    EXPECT_EQ(job.text(), "2 sessions stored in the Quorvel unit and verified.");
    EXPECT_EQ(rig.host.statusTexts.back().text, job.text());

    const auto frames = rig.takeFrames();
    const auto flash = flashFrames(frames);
    // The table page is erased first, so an interrupted overwrite leaves no table. Each 512-byte
    // page is erased just before its first 64-byte write (0x6C00, 0x6E00), there are 896 / 64 = 14
    // writes, and the table is written last.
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

    // 0x6D2C is 0x6C00 + 300, the start of the second session.
    EXPECT_EQ(rig.flash(0xEC00, 8), entries({0x6C00, 0x6D2C, 0x6F80, 0xFFFF}));
    EXPECT_EQ(rig.flash(0x6C00, 7 * 128), plan.paddedImage());
    // 0x6C00 + 800 = 0x6F20; the 96 padding bytes up to 0x6F80 are erased 0xFF.
    EXPECT_EQ(rig.flash(0x6F20, 0x60), QByteArray(0x60, char(0xFF)));
}

TEST(UnitTransfer, AppendWritesAboveTheStoredSessionsAndOneTableEntry) {
    TransferRig rig;
    rig.storeSessions({0x6C00, 0x6D00, 0x6E80, 0x7080});
    const QByteArray before = rig.flash(0x6C00, 0x7080 - 0x6C00);
    const SessionTable table = rig.readTable();
    EXPECT_EQ(table.sessions, 3);
    EXPECT_EQ(table.nextFreeAddress, 0x7080);
    rig.takeFrames();

    // The append target holds three stored sessions and the next free address 0x7080. 400 bytes
    // end at 0x7210, which rounds up to 0x7280.
    const UploadPlan plan =
        rig.plan({test::writeSessionOfSize(rig.files, "a", 400)}, {true, 3, 0x7080});
    ProgramImageJob job(rig.link, rig.host, plan, false, true);
    ASSERT_TRUE(rig.run(job)) << qPrintable(job.text());
    const auto flash = flashFrames(rig.takeFrames());
    // 0x7080 lies inside a page that holds stored data: no erase until page 0x7200.
    ASSERT_GE(flash.size(), 4u);
    EXPECT_EQ(flash[0].code, 0x35);
    EXPECT_EQ(flash[0].address, 0x7080);
    const auto erase =
        std::find_if(flash.begin(), flash.end(), [](const SentFrame& f) { return f.code == 0x34; });
    ASSERT_NE(erase, flash.end());
    EXPECT_EQ(erase->address, 0x7200);
    // The stored table is four 2-byte values from 0xEC00, so the new next-free entry goes at
    // 0xEC08 and is the last frame.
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
    // An overwrite starts at 0x6C00, so image byte 5 is the one programmed at 0x6C05. The fault
    // flips its lowest bit, hence written ^ 1.
    const uint8_t written = uint8_t(plan.image.bytes[5]);
    ProgramImageJob verified(rig.link, rig.host, plan, true, true);
    EXPECT_FALSE(rig.run(verified));
    EXPECT_EQ(verified.result(), Job::Result::Failed);
    // Both bytes appear as two upper-case hex digits, as in the job's message.
    const QString hex = QString("%1").arg(written, 2, 16, QChar('0')).toUpper();
    const QString flipped = QString("%1").arg(written ^ 1, 2, 16, QChar('0')).toUpper();
    EXPECT_EQ(verified.text(), "Verification failed: the byte at 0x6C05 reads 0x" + flipped +
                                   " where 0x" + hex + " was stored.\nThe upload did not succeed.");
    EXPECT_EQ(lastMessage(rig.host), verified.text());

    // Without verification nothing is read back, and nothing notices.
    rig.takeFrames();
    // The takeFrames call above dropped the failed run's frames, so the count sees only this
    // unverified run.
    ProgramImageJob unverified(rig.link, rig.host, plan, true, false);
    EXPECT_TRUE(rig.run(unverified));
    EXPECT_EQ(count(rig.takeFrames(), 0x38), 0);
}

// The read-back has a progress of its own: after the programming reaches 100 the caption turns
// to verifying and the bar starts again, climbing over the data and the table to 100, never
// going back.
TEST(UnitTransfer, TheVerificationShowsItsOwnProgress) {
    TransferRig rig;
    // 1500 bytes round up to 1536, twelve blocks of 128.
    const UploadPlan plan = rig.plan({test::writeSessionOfSize(rig.files, "a", 1500)});
    ProgramImageJob job(rig.link, rig.host, plan, true, true);
    std::vector<std::pair<QString, int>> seen;
    QObject::connect(&job, &Job::progressed, [&](const QString& caption, int percent) {
        seen.push_back({caption, percent});
    });
    ASSERT_TRUE(rig.run(job)) << qPrintable(job.text());

    // The first report whose caption is not the programming one marks the switch to verifying, and
    // the report just before it must read 100.
    const auto verifying = std::find_if(
        seen.begin(), seen.end(), [](const auto& p) { return p.first != "Programming data."; });
    ASSERT_NE(verifying, seen.end());
    EXPECT_EQ(std::prev(verifying)->second, 100);
    std::vector<int> percents;
    for (auto it = verifying; it != seen.end(); ++it) {
        EXPECT_EQ(it->first, "Verifying data.");
        percents.push_back(it->second);
    }
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    // 12 data blocks of 128 bytes and the table: one step for each 64 bytes read.
    EXPECT_GE(std::set<int>(percents.begin(), percents.end()).size(), 20u);
}

// Only "Sent message okay" stores a block. The unit's answer to the third programming message of
// an append (the first half of its second block) decides how far the upload gets.
TEST(UnitTransfer, AProgrammingMessageCountsAsStoredOnlyWhenTheUnitSaysOkay) {
    // The 300-byte append fills 384 bytes from 0x6E80 in 64-byte halves at 0x6E80, 0x6EC0 and
    // 0x6F00. The third message is therefore 0x6F00, and only the block at 0x6E80 is stored when
    // it fails.
    const QString interrupted =
        "The upload stopped after 1 of 3 blocks were stored (up to 0x6F00).\n"
        "The session table was not changed: the sessions stored before are still there.\n";
    struct Case {
        uint8_t status;
        bool stored;
        int sentAt0x6F00; // times the message reached the unit
        double seconds;   // the upload took at least this long
        QString text;
    };
    // 0xA1 is okay. 0xA5 makes the job wait at least half a second and send the message again.
    // 0x1A and 0xA6 end the upload with their own texts.
    const Case cases[] = {
        {0xA1, true, 1, 0, "1 session stored in the Quorvel unit."},
        {0xA5, true, 2, 0.5, "1 session stored in the Quorvel unit."}, // waited out, sent again
        {0x1A, false, 1, 0,
         interrupted + "The Quorvel unit answered \"OK to send segment data\" instead of carrying "
                       "the message out."},
        {0xA6, false, 1, 0, interrupted + "Quorvel can't process command ... check mode."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        TransferRig rig;
        rig.storeSessions({0x6C00, 0x6D00, 0x6E80});
        const QByteArray before = rig.flash(0x6C00, 0x6E80 - 0x6C00);
        ASSERT_EQ(rig.readTable().nextFreeAddress, 0x6E80);
        const UploadPlan plan =
            rig.plan({test::writeSessionOfSize(rig.files, "a", 300)}, {true, 2, 0x6E80});
        ASSERT_EQ(plan.paddedImage().size(), 3 * 128);
        UnitFaults faults;
        // Programming message 3 gets the case's status in place of the normal answer.
        faults.answerProgrammingWith = UnitFaults::ProgrammingAnswer{3, c.status, 5};
        rig.unit->setFaults(faults);
        rig.takeFrames();

        const double start = rig.now();
        // This is an append without read-back, so the 0x35 frames at 0x6F00 are exactly the
        // programming attempts that are counted.
        ProgramImageJob job(rig.link, rig.host, plan, false, false);
        EXPECT_EQ(rig.run(job), c.stored);
        EXPECT_GE(rig.now() - start, c.seconds);
        EXPECT_EQ(job.text(), c.text);
        EXPECT_EQ(count(rig.takeFrames(), 0x35, 0x6F00), c.sentAt0x6F00);
        // The stored sessions below 0x6E80 stay as they were, whether the upload succeeds or not.
        EXPECT_EQ(rig.flash(0x6C00, 0x6E80 - 0x6C00), before);
        if (c.stored) {
            EXPECT_EQ(rig.flash(0x6E80, 3 * 128), plan.paddedImage());
            EXPECT_EQ(rig.unit->flash().sessionTable(),
                      (std::vector<int>{0x6C00, 0x6D00, 0x6E80, 0x7000}));
        } else {
            EXPECT_EQ(lastMessage(rig.host), c.text);
            // On failure the first block stays written and the bytes from 0x6F00 stay 0xFF. The
            // table keeps its three sessions because an append writes its entry last.
            EXPECT_EQ(rig.flash(0x6E80, 128), plan.paddedImage().left(128));
            EXPECT_EQ(rig.flash(0x6F00, 256), QByteArray(256, char(0xFF)));
            EXPECT_EQ(rig.unit->flash().sessionTable(), (std::vector<int>{0x6C00, 0x6D00, 0x6E80}));
        }
    }
}

TEST(UnitTransfer, CancelEndsAnUploadOnceTheMessageOnTheWireIsAnswered) {
    TransferRig rig;
    rig.storeSessions({0x6C00, 0x6D00, 0x7000});
    const UploadPlan plan = rig.plan({test::writeSessionOfSize(rig.files, "a", 1500)});
    auto job = new ProgramImageJob(rig.link, rig.host, plan, true, true, &rig.slot);
    ASSERT_TRUE(rig.slot.start(job));
    // Cancel while the second half of the fourth block (a programming frame at 0x6DC0) is with
    // the unit, unanswered.
    const auto lastFrame = [&] { return rig.unit->receivedFrames().back().toHex().left(10); };
    // In a335476dc0 the code is 0x35 and bytes 3 and 4 give 0x6DC0 = 0x6C00 + 7 * 64, the second
    // half of the fourth block.
    ASSERT_TRUE(rig.runUntil([&] { return lastFrame() == "a335476dc0"; }));
    // Three blocks count as stored while that half is unanswered. The answer arriving after the
    // cancel makes four, up to 0x6E00.
    EXPECT_EQ(job->blocksStored(), 3);
    rig.takeFrames();
    rig.slot.cancel();
    ASSERT_TRUE(rig.runUntil([&] { return !job->running(); }));
    // Another second on the clock shows that the cancelled job sends nothing more.
    rig.runFor(1.0);

    EXPECT_EQ(job->result(), Job::Result::Cancelled);
    // The table is empty because an overwrite erases the table page before any data.
    const QString text = "The upload stopped after 4 of 12 blocks were stored (up to 0x6E00).\n"
                         "The session table is empty: the unit holds no sessions now.";
    EXPECT_EQ(job->text(), text);
    EXPECT_EQ(lastMessage(rig.host), text);
    EXPECT_TRUE(rig.takeFrames().empty());
    EXPECT_EQ(rig.flash(0x6C00, 4 * 128), plan.paddedImage().left(4 * 128));
    EXPECT_TRUE(rig.unit->flash().sessionTable().empty());
    EXPECT_FALSE(rig.slot.busy());
}

TEST(UnitTransfer, AnAppendCutShortBySilenceLeavesTheStoredSessionsPlayable) {
    TransferRig rig;
    rig.storeSessions({0x6C00, 0x6D00, 0x6E80, 0x7080});
    ASSERT_TRUE(rig.readTable().readable());
    UnitFaults faults;
    faults.silentAfter = 8; // the mode change and a few blocks
    rig.unit->setFaults(faults);
    // Twelve blocks are planned from 0x7080. The three stored before the silence end at 0x7080 + 3
    // * 128 = 0x7200, as the text says.
    const UploadPlan plan =
        rig.plan({test::writeSessionOfSize(rig.files, "a", 1500)}, {true, 3, 0x7080});
    ProgramImageJob job(rig.link, rig.host, plan, false, true);
    EXPECT_FALSE(rig.run(job));
    EXPECT_EQ(job.result(), Job::Result::Failed);
    EXPECT_TRUE(rig.host.messageTexts().contains(
        "The Quorvel unit is not responding.\nCheck to see if the unit is on.\n"
        "Check the USB connection."));
    EXPECT_TRUE(job.text().startsWith("The upload stopped after 3 of 12 blocks were stored (up to "
                                      "0x7200).\n"))
        << qPrintable(job.text());
    EXPECT_TRUE(job.text().endsWith("The session table was not changed: the sessions stored "
                                    "before are still there."));
    EXPECT_EQ(rig.unit->flash().sessionTable(), (std::vector<int>{0x6C00, 0x6D00, 0x6E80, 0x7080}));
}

TEST(UnitTransfer, AnOverwriteCutShortByTheCableLeavesAnEmptyTable) {
    TransferRig rig;
    rig.storeSessions({0x6C00, 0x6D00, 0x7000});
    UnitFaults faults;
    // This is an overwrite, so the table page was erased before the cable went and the table stays
    // empty.
    faults.unplugAfter = 6;
    rig.unit->setFaults(faults);
    const UploadPlan plan = rig.plan({test::writeSessionOfSize(rig.files, "a", 1500)});
    ProgramImageJob job(rig.link, rig.host, plan, true, true);
    EXPECT_FALSE(rig.run(job));
    EXPECT_EQ(job.result(), Job::Result::Failed);
    EXPECT_TRUE(rig.host.messageTexts().contains("Lost contact with COM4 port."));
    EXPECT_TRUE(job.text().endsWith("The session table is empty: the unit holds no sessions now."))
        << qPrintable(job.text());
    EXPECT_TRUE(rig.unit->flash().sessionTable().empty());
}

TEST(UnitTransfer, ArchiveThenRestoreGivesBackTheDataAreaAndTableByteForByte) {
    TransferRig rig;
    const UploadPlan plan = rig.plan({test::writeSessionOfSize(rig.files, "a", 700),
                                      test::writeSessionOfSize(rig.files, "b", 900)});
    ProgramImageJob upload(rig.link, rig.host, plan, true, false);
    ASSERT_TRUE(rig.run(upload));
    // The last entry is the next free address: 700 + 900 = 1600 bytes round up to 1664, which
    // gives 0x7280.
    const int nextFree = plan.tableEntries.back();
    const QByteArray data = rig.flash(0x6C00, nextFree - 0x6C00);
    const QByteArray table = rig.flash(0xEC00, 512);

    const QString path = rig.files.file("unit.QVk");
    ArchiveJob archive(rig.link, rig.host, rig.readTable(), path);
    ASSERT_TRUE(rig.run(archive)) << qPrintable(archive.text());
    const QByteArray file = readWholeFile(path);
    // The first line starts with the session count and then the table bytes in decimal; 108,0 is
    // 0x6C00.
    EXPECT_TRUE(file.startsWith("2,108,0,")) << file.left(30).constData();
    // One line holds the count and table, then there is one line per 64-byte block: 1 + 1664 / 64
    // = 27.
    EXPECT_EQ(file.count('\n'), 1 + (nextFree - 0x6C00) / 64);

    // Something else goes in, then the archive comes back.
    const UploadPlan other = rig.plan({test::writeSessionOfSize(rig.files, "c", 2000)});
    ProgramImageJob overwrite(rig.link, rig.host, other, true, false);
    ASSERT_TRUE(rig.run(overwrite));
    const RestoreRead read = readArchiveForRestore(file, "unit.QVk");
    ASSERT_TRUE(read.archive);
    RestoreJob restore(rig.link, rig.host, *read.archive);
    ASSERT_TRUE(rig.run(restore)) << qPrintable(restore.text());
    EXPECT_EQ(restore.text(), "2 sessions restored and verified.");
    EXPECT_EQ(rig.flash(0x6C00, nextFree - 0x6C00), data);
    EXPECT_EQ(rig.flash(0xEC00, 512), table);
}

TEST(UnitTransfer, AnArchiveWithABlockMissingIsRefusedAndNoFileWritten) {
    TransferRig rig;
    rig.storeSessions({0x6C00, 0x6D00});
    const SessionTable table = rig.readTable();
    UnitFaults faults;
    // Block 1 is the second 64-byte block, 0x6C00 + 64 = 0x6C40, which the message names.
    faults.skipStreamBlock = 1;
    rig.unit->setFaults(faults);
    const QString path = rig.files.file("unit.QVk");
    ArchiveJob job(rig.link, rig.host, table, path);
    EXPECT_FALSE(rig.run(job));
    EXPECT_EQ(job.result(), Job::Result::Failed);
    EXPECT_EQ(job.text(), "The archive is incomplete: the unit did not send the block at 0x6C40.\n"
                          "No archive was written.");
    EXPECT_FALSE(QFile::exists(path));
}

TEST(UnitTransfer, ARestoreCutShortIsReportedAndLeavesAnEmptyTable) {
    TransferRig rig;
    rig.storeSessions({0x6C00, 0x6D00, 0x7000});
    Archive archive;
    archive.sessions = 1;
    archive.table = entries({0x6C00, 0x7000});
    // Each block is filled with its address shifted right by 6 and cut to a byte, e.g. 0x6C00
    // gives 0xB0, so neighbouring blocks differ.
    for (int a = 0x6C00; a < 0x7000; a += 64)
        archive.blocks.push_back({a, QByteArray(64, char(a >> 6))});
    UnitFaults faults;
    faults.unplugAfter = 5;
    rig.unit->setFaults(faults);
    RestoreJob job(rig.link, rig.host, archive);
    EXPECT_FALSE(rig.run(job));
    EXPECT_EQ(job.result(), Job::Result::Failed);
    EXPECT_TRUE(job.text().startsWith("The restore stopped after ")) << qPrintable(job.text());
    EXPECT_TRUE(job.text().endsWith("The session table is empty: the unit holds no sessions now."));
    EXPECT_TRUE(rig.unit->flash().sessionTable().empty());
}

TEST(UnitTransfer, RejectedMessagesAndSpoiltRepliesAreSentAgainAndTheUploadCompletes) {
    TransferRig rig;
    UnitFaults faults;
    // With rejectEvery at 5 and corruptEvery at 9 the unit turns messages away and spoils replies
    // during the run. The upload still has to end with the planned flash and table.
    faults.rejectEvery = 5;
    faults.corruptEvery = 9;
    rig.unit->setFaults(faults);
    const UploadPlan plan = rig.plan({test::writeSessionOfSize(rig.files, "a", 1200)});
    ProgramImageJob job(rig.link, rig.host, plan, true, true);
    ASSERT_TRUE(rig.run(job)) << qPrintable(job.text());
    EXPECT_EQ(rig.flash(0x6C00, int(plan.paddedImage().size())), plan.paddedImage());
    EXPECT_EQ(rig.unit->flash().sessionTable(), plan.tableEntries);
}
