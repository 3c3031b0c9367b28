// The store panel's choices and the archive and restore commands as the user drives them: which
// questions come, what each answer does, and what reaches the unit.

#include "TransferRig.h"
#include "compiler/Compiler.h"
#include "session/SessionFiles.h"

#include <gtest/gtest.h>

using namespace quorvel;
using test::SentFrame;
using test::TransferRig;

namespace {

const QString EraseWarning = "All exisiting session data will be erased.\n"
                             "Do you wish to save a copy of the existing sessions\n"
                             "before they are erased? If so then select <Yes>.\n"
                             "To continue without saving any data select <No>.\n"
                             "To stop the erasure of any sessions select <Cancel>.";

struct StoreRig : TransferRig {
    TransferState transferState;
    StoreCommands commands{transferState, TransferContext{host, link, wait, dir.folder()}, settings,
                           buffer,        [] { return test::testUploadSettings(); },       {}};

    bool erased(int address) {
        const auto frames = takeFrames();
        return std::any_of(frames.begin(), frames.end(), [&](const SentFrame& f) {
            return f.code == 0x34 && f.address == address;
        });
    }
};

} // namespace

TEST(StoreCommands, AppendToAnEmptyUnitErasesTheTableWithoutAsking) {
    StoreRig rig;
    const QString session = test::writeSessionOfSize(rig.files, "a", 300);
    rig.commands.uploadSession();
    EXPECT_TRUE(rig.transferState.storePanelVisible);
    rig.host.fileAnswers = {session};
    rig.commands.runStoreChoice(StoreChoice::Append);
    EXPECT_FALSE(rig.transferState.storePanelVisible);
    EXPECT_FALSE(rig.host.messageTexts().contains(EraseWarning));
    EXPECT_TRUE(rig.erased(0xEC00));
    EXPECT_EQ(rig.unit->flash().sessionTable(), (std::vector<int>{0x6C00, 0x6D80}));
    EXPECT_EQ(readWholeFile(rig.dir.file("1sesALB.QVq")), (session + "\n").toLocal8Bit());
    EXPECT_EQ(readWholeFile(rig.dir.file("file4GB60.QVq")), "2\r\n60416\r\n27648\r\n28032\r\n");
    EXPECT_EQ(rig.settings.dialogFolders[3], rig.files.path());
}

TEST(StoreCommands, OverwriteAsksBeforeErasingAndCancelKeepsEverything) {
    StoreRig rig;
    rig.storeSessions({0x6C00, 0x6D00});
    const QString session = test::writeSessionOfSize(rig.files, "a", 300);
    rig.commands.uploadSession();
    rig.takeFrames();
    rig.host.fileAnswers = {session};
    rig.host.answers = {Answer::Cancel};
    rig.commands.runStoreChoice(StoreChoice::Overwrite);
    ASSERT_EQ(rig.host.messages.back().text, EraseWarning);
    EXPECT_EQ(rig.host.messages.back().buttons, Buttons::YesNoCancel);
    EXPECT_FALSE(rig.erased(0xEC00));
    EXPECT_EQ(rig.unit->flash().sessionTable(), (std::vector<int>{0x6C00, 0x6D00}));

    // No: the sessions go without a copy.
    rig.commands.uploadSession();
    rig.host.fileAnswers = {session};
    rig.host.answers = {Answer::No};
    rig.commands.runStoreChoice(StoreChoice::Overwrite);
    EXPECT_EQ(rig.unit->flash().sessionTable(), (std::vector<int>{0x6C00, 0x6D80}));
}

TEST(StoreCommands, AnArchiveThatFailsStopsTheOverwrite) {
    StoreRig rig;
    rig.storeSessions({0x6C00, 0x6D00});
    const QString session = test::writeSessionOfSize(rig.files, "a", 300);
    rig.commands.uploadSession();
    UnitFaults faults;
    faults.skipStreamBlock = 0;
    rig.unit->setFaults(faults);
    rig.takeFrames();
    rig.host.fileAnswers = {session, rig.files.file("saved")};
    rig.host.answers = {Answer::Yes};
    rig.commands.runStoreChoice(StoreChoice::Overwrite);
    EXPECT_FALSE(rig.erased(0xEC00));
    EXPECT_FALSE(QFile::exists(rig.files.file("saved.QVk")));
    EXPECT_EQ(rig.unit->flash().sessionTable(), (std::vector<int>{0x6C00, 0x6D00}));

    // Once the archive completes, the overwrite goes on.
    rig.unit->setFaults({});
    rig.commands.uploadSession();
    rig.host.fileAnswers = {session, rig.files.file("saved")};
    rig.host.answers = {Answer::Yes};
    rig.commands.runStoreChoice(StoreChoice::Overwrite);
    EXPECT_TRUE(QFile::exists(rig.files.file("saved.QVk")));
    EXPECT_EQ(rig.unit->flash().sessionTable(), (std::vector<int>{0x6C00, 0x6D80}));
}

TEST(StoreCommands, ArchiveCommandSavesWithoutAskingAndRestoreChecksTheFileFirst) {
    StoreRig rig;
    rig.storeSessions({0x6C00, 0x6D00});
    rig.host.fileAnswers = {rig.files.file("unit")};
    rig.commands.archiveSessions();
    EXPECT_FALSE(rig.host.messageTexts().contains(EraseWarning));
    const QByteArray archive = readWholeFile(rig.files.file("unit.QVk"));
    ASSERT_FALSE(archive.isEmpty());

    // A corrupt file is refused with its check as the title, and the unit is not touched.
    rig.files.write("bad.QVk", archive + "108,32,1,2,\r\n");
    rig.takeFrames();
    rig.host.answers = {Answer::No};
    rig.host.fileAnswers = {rig.files.file("bad.QVk")};
    rig.commands.restoreSessions();
    EXPECT_EQ(rig.host.messages.back().text,
              "Restore file bad.QVk is corrupt.\nCannot restore sessions!\nline 6: the block "
              "address 0x6C20 is not a multiple of 64");
    EXPECT_EQ(rig.host.messages.back().title, "Data address not on 64 byte boundary.");
    EXPECT_FALSE(rig.erased(0xEC00));
}

TEST(StoreCommands, VerifyAfterStoringIsKeptBetweenRuns) {
    StoreRig rig;
    EXPECT_TRUE(loadTransferSettings(rig.dir.folder()).verifyAfterStoring);
    rig.commands.setVerifyAfterStoring(false);
    EXPECT_FALSE(loadTransferSettings(rig.dir.folder()).verifyAfterStoring);
    rig.commands.setVerifyAfterStoring(true);
    EXPECT_TRUE(loadTransferSettings(rig.dir.folder()).verifyAfterStoring);
}

TEST(StoreCommands, TheIncludeFileIsNamedAfterTheAlbumAndWrittenBesideTheProgram) {
    StoreRig rig;
    const QString a = test::writeSessionOfSize(rig.files, "a", 300);
    const QString b = test::writeSessionOfSize(rig.files, "b", 200);
    rig.files.write("Evening.QVb", (a + "\r\n" + b + "\r\n").toLocal8Bit());
    rig.host.fileAnswers = {rig.files.file("Evening.QVb")};
    rig.takeFrames();
    rig.commands.runStoreChoice(StoreChoice::IncludeFile);
    const QString text = readWholeFile(rig.dir.file("Evening.inc"));
    EXPECT_TRUE(text.contains("*Session #2 : b.QVw\r\n")) << qPrintable(text.left(200));
    EXPECT_TRUE(text.endsWith("    dw     27648        ;a.QVw\r\n    dw     27948        ;b.QVw\r\n"
                              "    dw     28160\r\n\r\n"));
    EXPECT_EQ(rig.host.dialogs.back().title, "Upload Session Album");
    EXPECT_FALSE(rig.transferState.albumMode);
    EXPECT_FALSE(rig.erased(0xEC00));
}
