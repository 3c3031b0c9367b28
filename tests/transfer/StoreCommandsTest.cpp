// The store panel's choices and the archive and restore commands as the user drives them: which
// questions come, what each answer does, and what reaches the unit.

#include "transfer/StoreCommands.h"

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
    StoreRig() { session.currentFile = workFiles.scratchPath(); }

    // Runs until the command's job has ended.
    void settle() {
        ASSERT_TRUE(runUntil([&] { return !slot.busy(); }, 60));
    }

    TransferState transferState;
    WorkFiles workFiles{dir.folder()};
    ConsistencyState consistency;
    SessionCommands sessions{session, workFiles, settings, host, consistency};
    StoreCommands commands{
        transferState, TransferContext{host, link, dir.folder()}, settings, sessions,
        buffer,        [] { return test::testUploadSettings(); }, slot};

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
    rig.settle();
    EXPECT_TRUE(rig.transferState.storePanelVisible);
    rig.host.fileAnswers = {session};
    rig.commands.runStoreChoice(StoreChoice::Append);
    EXPECT_FALSE(rig.transferState.storePanelVisible);
    rig.settle();
    EXPECT_FALSE(rig.host.messageTexts().contains(EraseWarning));
    EXPECT_TRUE(rig.erased(0xEC00));
    EXPECT_EQ(rig.unit->flash().sessionTable(), (std::vector<int>{0x6C00, 0x6D80}));
    EXPECT_EQ(readWholeFile(rig.dir.file("1sesALB.QVq")), (session + "\n").toLocal8Bit());
    EXPECT_EQ(readWholeFile(rig.dir.file("file4GB60.QVq")), "2\r\n60416\r\n27648\r\n28032\r\n");
    EXPECT_EQ(rig.settings.dialogFolders[3], rig.files.path());
    EXPECT_TRUE(rig.transferState.storeButtonsEnabled);
}

TEST(StoreCommands, OverwriteAsksBeforeErasingAndCancelKeepsEverything) {
    StoreRig rig;
    rig.storeSessions({0x6C00, 0x6D00});
    const QString session = test::writeSessionOfSize(rig.files, "a", 300);
    rig.commands.uploadSession();
    rig.settle();
    rig.takeFrames();
    rig.host.fileAnswers = {session};
    rig.host.answers = {Answer::Cancel};
    rig.commands.runStoreChoice(StoreChoice::Overwrite);
    // The question comes at the click, before anything is sent.
    ASSERT_EQ(rig.host.messages.back().text, EraseWarning);
    EXPECT_EQ(rig.host.messages.back().buttons, Buttons::YesNoCancel);
    EXPECT_FALSE(rig.slot.busy());
    rig.runFor(1.0);
    EXPECT_FALSE(rig.erased(0xEC00));
    EXPECT_EQ(rig.unit->flash().sessionTable(), (std::vector<int>{0x6C00, 0x6D00}));

    // No: the sessions go without a copy.
    rig.commands.uploadSession();
    rig.settle();
    rig.host.fileAnswers = {session};
    rig.host.answers = {Answer::No};
    rig.commands.runStoreChoice(StoreChoice::Overwrite);
    rig.settle();
    EXPECT_EQ(rig.unit->flash().sessionTable(), (std::vector<int>{0x6C00, 0x6D80}));
}

TEST(StoreCommands, AnArchiveThatFailsStopsTheOverwrite) {
    StoreRig rig;
    rig.storeSessions({0x6C00, 0x6D00});
    const QString session = test::writeSessionOfSize(rig.files, "a", 300);
    rig.commands.uploadSession();
    rig.settle();
    UnitFaults faults;
    faults.skipStreamBlock = 0;
    rig.unit->setFaults(faults);
    rig.takeFrames();
    rig.host.fileAnswers = {session, rig.files.file("saved")};
    rig.host.answers = {Answer::Yes};
    rig.commands.runStoreChoice(StoreChoice::Overwrite);
    rig.settle();
    EXPECT_FALSE(rig.erased(0xEC00));
    EXPECT_FALSE(QFile::exists(rig.files.file("saved.QVk")));
    EXPECT_EQ(rig.unit->flash().sessionTable(), (std::vector<int>{0x6C00, 0x6D00}));

    // Once the archive completes, the overwrite goes on.
    rig.unit->setFaults({});
    rig.commands.uploadSession();
    rig.settle();
    rig.host.fileAnswers = {session, rig.files.file("saved")};
    rig.host.answers = {Answer::Yes};
    rig.commands.runStoreChoice(StoreChoice::Overwrite);
    rig.settle();
    EXPECT_TRUE(QFile::exists(rig.files.file("saved.QVk")));
    EXPECT_EQ(rig.unit->flash().sessionTable(), (std::vector<int>{0x6C00, 0x6D80}));
}

TEST(StoreCommands, ArchiveCommandSavesWithoutAskingAndRestoreChecksTheFileFirst) {
    StoreRig rig;
    rig.storeSessions({0x6C00, 0x6D00});
    rig.host.fileAnswers = {rig.files.file("unit")};
    rig.commands.archiveSessions();
    rig.settle();
    EXPECT_FALSE(rig.host.messageTexts().contains(EraseWarning));
    const QByteArray archive = readWholeFile(rig.files.file("unit.QVk"));
    ASSERT_FALSE(archive.isEmpty());

    // A corrupt file is refused with its check as the title, and the unit is not touched.
    rig.files.write("bad.QVk", archive + "108,32,1,2,\r\n");
    rig.takeFrames();
    rig.host.answers = {Answer::No};
    rig.host.fileAnswers = {rig.files.file("bad.QVk")};
    rig.commands.restoreSessions();
    rig.settle();
    EXPECT_EQ(rig.host.messages.back().text,
              "Restore file bad.QVk is corrupt.\nCannot restore sessions!\nline 6: the block "
              "address 0x6C20 is not a multiple of 64");
    EXPECT_EQ(rig.host.messages.back().title, "Data address not on 64 byte boundary.");
    EXPECT_FALSE(rig.erased(0xEC00));
}

// While an upload runs, every other command that would talk to the unit is refused with a word
// and sends nothing; the upload goes on undisturbed.
TEST(StoreCommands, ASecondCommandWhileAnUploadRunsIsRefused) {
    StoreRig rig;
    rig.storeSessions({0x6C00, 0x6D00});
    rig.commands.setVerifyAfterStoring(false);
    rig.commands.uploadSession();
    rig.settle();
    rig.host.fileAnswers = {test::writeSessionOfSize(rig.files, "a", 1500)};
    rig.host.answers = {Answer::No};
    rig.commands.runStoreChoice(StoreChoice::Overwrite);
    ASSERT_TRUE(rig.runUntil([&] { return rig.transferState.progress.percent >= 20; }));
    rig.takeFrames();
    const size_t dialogs = rig.host.dialogs.size();

    const std::vector<std::pair<const char*, std::function<void(StoreCommands&)>>> commands = {
        {"upload session", [](StoreCommands& c) { c.uploadSession(); }},
        {"upload album", [](StoreCommands& c) { c.uploadAlbum(); }},
        {"program", [](StoreCommands& c) { c.showStorePanel(); }},
        {"append", [](StoreCommands& c) { c.runStoreChoice(StoreChoice::Append); }},
        {"overwrite", [](StoreCommands& c) { c.runStoreChoice(StoreChoice::Overwrite); }},
        {"archive", [](StoreCommands& c) { c.archiveSessions(); }},
        {"restore", [](StoreCommands& c) { c.restoreSessions(); }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        rig.host.messages.clear();
        rig.host.fileAnswers = {rig.files.file("other")};
        command(rig.commands);
        EXPECT_EQ(rig.host.messageTexts(), QStringList{UnitBusyText});
        EXPECT_EQ(rig.host.dialogs.size(), dialogs) << "a file was asked for";
    }
    rig.settle();
    for (const SentFrame& f : rig.takeFrames())
        EXPECT_TRUE(f.code == 0x34 || f.code == 0x35) << std::hex << int(f.code);
    EXPECT_EQ(rig.unit->flash().sessionTable(), (std::vector<int>{0x6C00, 0x7200}));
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
    rig.runFor(1.0);
    const QString text = readWholeFile(rig.dir.file("Evening.inc"));
    EXPECT_TRUE(text.contains("*Session #2 : b.QVw\r\n")) << qPrintable(text.left(200));
    EXPECT_TRUE(text.endsWith("    dw     27648        ;a.QVw\r\n    dw     27948        ;b.QVw\r\n"
                              "    dw     28160\r\n\r\n"));
    EXPECT_EQ(rig.host.dialogs.back().title, "Upload Session Album");
    EXPECT_FALSE(rig.transferState.albumMode);
    EXPECT_FALSE(rig.erased(0xEC00));
}
