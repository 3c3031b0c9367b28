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
    EXPECT_EQ(readWholeFile(rig.dir.file("1sesALB.QVq")), (session + "\r\n").toLocal8Bit());
    EXPECT_EQ(readWholeFile(rig.dir.file("file4GB60.QVq")), "2\r\n60416\r\n27648\r\n28032\r\n");
    // Sessions are picked where sessions were last picked.
    EXPECT_EQ(rig.settings.dialogFolders[1], rig.files.path());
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
    // The restore dialog opens where the archive was saved.
    EXPECT_EQ(rig.host.dialogs.back().title, "Restore Sessions to Quorvel");
    EXPECT_EQ(rig.host.dialogs.back().initialFolder, rig.files.path());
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

// A named session that is open is offered for the upload, saved first when the user wishes;
// declining it opens the dialog in the session's folder.
TEST(StoreCommands, UploadSessionOffersTheOpenSessionSavedFirst) {
    StoreRig rig;
    const QString walk = test::writeSessionOfSize(rig.files, "walk", 300);
    ASSERT_TRUE(rig.sessions.openFile(walk));
    rig.session.headerLines[0] = "NEW1";
    rig.commands.uploadSession();
    rig.settle();
    rig.host.answers = {Answer::Yes, Answer::Yes}; // this session; save its changes
    rig.commands.runStoreChoice(StoreChoice::Append);
    rig.settle();
    EXPECT_TRUE(rig.host.dialogs.empty());
    ASSERT_GE(rig.host.messages.size(), 2u);
    EXPECT_EQ(rig.host.messages[0].text, "Upload the open session?\n" + walk +
                                             "\n\nSelect <No> to choose another session "
                                             "file.");
    EXPECT_EQ(rig.host.messages[1].text, "Do you wish to save the changes to \n\n" + walk + "?");
    EXPECT_TRUE(rig.flash(0x6C00, 16).contains("NEW1"));
    EXPECT_EQ(rig.session.currentFile, walk); // open again after the upload

    rig.host.messages.clear();
    rig.settings.dialogFolders[1] = rig.dir.path();
    rig.commands.uploadSession();
    rig.settle();
    rig.host.answers = {Answer::No};
    rig.host.fileAnswers = {std::nullopt};
    rig.commands.runStoreChoice(StoreChoice::Append);
    ASSERT_EQ(rig.host.dialogs.size(), 1u);
    EXPECT_EQ(rig.host.dialogs[0].title, "Upload Session to Quorvel");
    EXPECT_EQ(rig.host.dialogs[0].initialFolder, rig.files.path());
    EXPECT_EQ(rig.host.messageTexts().size(), 1); // unchanged: no save question
}

// A session named in the album dialog is an album of that one session; a file that is neither
// is refused with a word, and nothing is sent.
TEST(StoreCommands, TheAlbumDialogTakesASessionAndRefusesOtherFiles) {
    StoreRig rig;
    const QString a = test::writeSessionOfSize(rig.files, "a", 300);
    rig.settings.dialogFolders[3] = rig.files.path();
    rig.commands.uploadAlbum();
    rig.settle();
    rig.host.fileAnswers = {a};
    rig.commands.runStoreChoice(StoreChoice::Append);
    rig.settle();
    EXPECT_EQ(rig.host.dialogs.back().title, "Upload Session Album");
    EXPECT_EQ(rig.host.dialogs.back().initialFolder, rig.files.path());
    EXPECT_EQ(rig.unit->flash().sessionTable(), (std::vector<int>{0x6C00, 0x6D80}));

    rig.files.write("notes.txt", "hello\r\n");
    rig.commands.uploadAlbum();
    rig.settle();
    rig.takeFrames();
    rig.host.fileAnswers = {rig.files.file("notes.txt")};
    rig.commands.runStoreChoice(StoreChoice::Append);
    EXPECT_EQ(rig.host.messages.back().text,
              rig.files.file("notes.txt") +
                  "\nis neither an album (*.QVb) nor a session (*.QVw).\nNothing was uploaded.");
    EXPECT_FALSE(rig.slot.busy());
    rig.runFor(1.0);
    for (const SentFrame& f : rig.takeFrames())
        EXPECT_TRUE(f.code != 0x34 && f.code != 0x35) << std::hex << int(f.code);
}

// An album moved with its sessions still names their old folder: the sessions are found beside
// the album, and the user is asked before they are used.
TEST(StoreCommands, SessionsMovedWithTheirAlbumAreFoundBesideIt) {
    StoreRig rig;
    const QString session = test::writeSessionOfSize(rig.files, "moved-evening", 300);
    rig.files.write("Evening.QVb", "/no/such/folder/moved-evening.QVw\r\n");
    rig.commands.uploadAlbum();
    rig.settle();
    rig.host.fileAnswers = {rig.files.file("Evening.QVb")};
    rig.host.answers = {Answer::Ok};
    rig.commands.runStoreChoice(StoreChoice::Append);
    rig.settle();
    EXPECT_EQ(rig.host.messages.front().text,
              "The specified path of the session...\n/no/such/folder/moved-evening.QVw\ncould not "
              "be found.\nHowever, a session with the same name but different path ...\n" +
                  session + " was found.\nDo you wish to use this source for programming?");
    EXPECT_EQ(rig.unit->flash().sessionTable(), (std::vector<int>{0x6C00, 0x6D80}));
}

// Above stored sessions that end off a 128-byte boundary the new one starts at the boundary; the
// table is written anew with one entry more and none for the gap. A header file shorter than its
// count byte says is stored with zeros for the rest, and the user is told.
TEST(StoreCommands, AnAppendAboveAnUnalignedEndAndAShortHeaderFile) {
    StoreRig rig;
    rig.storeSessions({0x6C00, 0x6D00, 0x6E50});
    const QString a = test::writeSessionOfSize(rig.files, "a", 300);
    rig.files.write("a.QVh", QByteArray::fromHex("14 94 4142 95 96 97 98 99 9A"));
    rig.commands.uploadSession();
    rig.settle();
    rig.host.fileAnswers = {a};
    rig.commands.runStoreChoice(StoreChoice::Append);
    rig.settle();
    EXPECT_EQ(rig.host.messages.front().text,
              "The header file " + rig.files.file("a.QVh") +
                  " announces 20 bytes but holds only 9; the missing 11 bytes are stored as "
                  "zeros.");
    const auto table = rig.unit->flash().sessionTable();
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(std::vector<int>(table.begin(), table.end() - 1),
              (std::vector<int>{0x6C00, 0x6D00, 0x6E80}));
    EXPECT_EQ(rig.flash(0x6E80, 22),
              QByteArray::fromHex("F0 14 94 4142 95 96 97 98 99 9A") + QByteArray(11, '\0'));
}

// "Program X-FLASH" reads the table and shows the panel as the upload items do, keeping whether
// a session or an album is uploaded.
TEST(StoreCommands, ProgramXFlashKeepsTheAlbumMode) {
    StoreRig rig;
    rig.commands.uploadAlbum();
    rig.settle();
    rig.commands.runStoreChoice(StoreChoice::Cancel);
    rig.commands.showStorePanel();
    rig.settle();
    EXPECT_TRUE(rig.transferState.storePanelVisible);
    rig.host.fileAnswers = {std::nullopt};
    rig.commands.runStoreChoice(StoreChoice::Append);
    EXPECT_EQ(rig.host.dialogs.back().title, "Upload Session Album");
}
