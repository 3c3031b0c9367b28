#include "session/SessionRecovery.h"

#include "SessionTestFiles.h"
#include "platform/ScriptedHost.h"
#include "session/HeaderFile.h"
#include "session/SessionCommands.h"
#include "session/SessionFiles.h"
#include "support/TempAppFolder.h"

#include <gtest/gtest.h>
#include <memory>

using namespace quorvel;

namespace {

// One editor on the application folder: what it keeps in memory dies with it.
struct Editor {
    explicit Editor(const AppFolder& folder) : files(folder) {}
    WorkFiles files;
    SessionState state;
    Settings settings;
    ScriptedHost host;
    ConsistencyState consistency;
    SessionCommands commands{state, files, settings, host, consistency};

    // What the main window's timer does between the user's edits.
    void tick() { commands.recovery().keepHeader(commands.headerToSave()); }
    void editSegment(int k, float frequency) {
        auto r = *files.working().read(k);
        r.frequency[0] = frequency;
        files.working().write(k, r);
    }
};

class SessionRecoveryTest : public ::testing::Test {
  protected:
    test::TempAppFolder dir;
    // The editor that ends without closing; the next one starts on the same folder.
    std::unique_ptr<Editor> crashed = std::make_unique<Editor>(dir.folder());
    Editor next{dir.folder()};

    void SetUp() override { crashed->commands.newSessionRecord(); }

    // The next editor takes back what the crashed one left, after asking `question`.
    void takeBack(const QString& question) {
        const auto left = findLeftSession(next.files);
        ASSERT_TRUE(left);
        EXPECT_EQ(question, recoveryQuestion(*left));
        next.commands.restoreSession(*left);
    }
    bool open(Editor& editor, const QString& name) {
        editor.host.fileAnswers.push_back(dir.file(name));
        return editor.commands.openSession();
    }
};

} // namespace

TEST_F(SessionRecoveryTest, UnsavedWorkComesBackUnderItsFileAndSaveWritesItThere) {
    test::writeWalk(dir);
    const QByteArray savedWalk = dir.read("walk.QVw");
    ASSERT_TRUE(open(*crashed, "walk.QVw"));
    crashed->editSegment(1, 12.5f);
    crashed->state.headerLines[1] = "Walk at dusk";
    crashed->tick();
    const QByteArray workingBefore = dir.read("temp.QVq");
    crashed.reset(); // killed: nothing of it is closed or saved

    ASSERT_NO_FATAL_FAILURE(takeBack("The last session was not closed properly. Recover the "
                                     "unsaved changes to walk.QVw?"));

    SessionState& s = next.state;
    EXPECT_EQ(dir.file("walk.QVw"), s.currentFile);
    EXPECT_EQ(QString("walk"), s.sessionName);
    EXPECT_EQ(QString("Quorvel : Editing ... walk.QVw"), s.caption);
    EXPECT_EQ(3, s.segmentCount);
    EXPECT_EQ(workingBefore, dir.read("temp.QVq"));
    EXPECT_EQ(12.5f, next.files.working().read(1)->frequency[0]);
    EXPECT_EQ(1, s.loops.count());
    EXPECT_EQ(2, s.loops.start[1]);
    EXPECT_EQ(3, s.loops.finish[1]);
    EXPECT_EQ(4, s.loops.repeats[1]);
    EXPECT_EQ((HeaderLines{"ID7", "Walk at dusk", "Ann", "", "", "Evening"}), s.headerLines);
    EXPECT_FALSE(next.commands.updateChangedState());
    EXPECT_EQ(savedWalk, dir.read("walk.QVw")); // only Save reaches the user's file

    // Undoing the one segment edit still leaves the header to save.
    next.editSegment(1, 1.0f);
    EXPECT_FALSE(next.commands.updateChangedState());

    ASSERT_TRUE(next.commands.saveSession());
    EXPECT_TRUE(next.host.dialogs.empty());
    EXPECT_EQ(QString("Walk at dusk"), decodeHeader(dir.read("walk.QVh"))[1]);
    EXPECT_EQ(next.files.working().readBytes(2), dir.read("walk.QVw").mid(RecordSize, RecordSize));
    EXPECT_FALSE(findLeftSession(next.files)); // saved: nothing left to recover
}

TEST_F(SessionRecoveryTest, ScratchWorkComesBackAsTheScratchSession) {
    // A header typed into the fresh scratch session is unsaved work on its own.
    crashed->state.headerLines[0] = "ID9";
    crashed->tick();
    crashed.reset();

    ASSERT_NO_FATAL_FAILURE(takeBack("The last session was not closed properly. Recover the "
                                     "unsaved changes to the scratch session?"));
    EXPECT_TRUE(next.commands.isScratch());
    EXPECT_EQ(QString(), next.state.sessionName);
    EXPECT_EQ(QString("Quorvel : Editing ... scratch.QVw"), next.state.caption);
    EXPECT_EQ(QString("ID9"), next.state.headerLines[0]);
    EXPECT_FALSE(next.commands.updateChangedState());

    // Save asks for a name, as it does for any scratch session.
    next.host.fileAnswers = {dir.file("mine.QVw")};
    ASSERT_TRUE(next.commands.saveSession());
    ASSERT_EQ(1u, next.host.dialogs.size());
    EXPECT_EQ(QString("Save Quorvel sessions as"), next.host.dialogs[0].title);
    EXPECT_EQ(QString("ID9"), decodeHeader(dir.read("mine.QVh"))[0]);
}

TEST_F(SessionRecoveryTest, TheNoteFollowsTheSessionToItsNewFile) {
    test::writeWalk(dir);
    ASSERT_TRUE(open(*crashed, "walk.QVw"));
    crashed->host.fileAnswers = {dir.file("run.QVw")};
    ASSERT_TRUE(crashed->commands.saveSessionAs());
    crashed->editSegment(2, 7.0f);
    auto left = findLeftSession(crashed->files);
    ASSERT_TRUE(left);
    EXPECT_EQ(dir.file("run.QVw"), left->sessionFile);

    crashed->host.answers = {Answer::No};
    ASSERT_TRUE(crashed->commands.closeSession()); // the segments stay as the scratch session
    EXPECT_FALSE(findLeftSession(crashed->files));
    crashed->editSegment(1, 3.0f);
    left = findLeftSession(crashed->files);
    ASSERT_TRUE(left);
    EXPECT_EQ(dir.file("scratch.QVw"), left->sessionFile);
}

TEST_F(SessionRecoveryTest, NothingToRecoverWithoutUnsavedWork) {
    test::writeWalk(dir);
    EXPECT_FALSE(findLeftSession(crashed->files)) << "a fresh scratch session";
    ASSERT_TRUE(open(*crashed, "walk.QVw"));
    EXPECT_FALSE(findLeftSession(crashed->files)) << "a file just opened";

    crashed->editSegment(1, 2.0f);
    crashed->host.answers = {Answer::No};
    ASSERT_TRUE(crashed->commands.newSession());
    EXPECT_FALSE(findLeftSession(crashed->files)) << "changes the user threw away";

    crashed->editSegment(1, 2.0f);
    crashed->commands.recovery().clear();
    EXPECT_FALSE(findLeftSession(crashed->files)) << "the editor closed cleanly";
}

TEST_F(SessionRecoveryTest, DamagedLeftoversComeBackWithoutLosingARecord) {
    crashed->editSegment(1, 4.0f);
    crashed.reset();
    // A note that cannot be read, a working copy with a wrong number and a torn last record.
    dir.write("session.QVr", "\x01\x02garbled");
    auto recs = test::numberedSegments(2);
    recs[1].segmentNumber = 7;
    dir.write("temp.QVq", encodeSegmentFile(recs) + QByteArray(40, '\0'));

    const auto left = findLeftSession(next.files);
    ASSERT_TRUE(left);
    EXPECT_EQ(dir.file("scratch.QVw"), left->sessionFile); // Save will ask for a name
    next.commands.restoreSession(*left);
    EXPECT_EQ(2, next.state.segmentCount);
    EXPECT_EQ(2, next.files.working().count());
    EXPECT_EQ(2, next.files.working().read(2)->segmentNumber);
    EXPECT_EQ(2.0f, next.files.working().read(2)->frequency[0]);
}
