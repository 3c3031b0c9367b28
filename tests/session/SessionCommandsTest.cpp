/*
 * Drives SessionCommands through a scripted host that supplies dialog file names and message
 * answers in order, and records every dialog, message and status text. Each test starts from the
 * fixture's scratch session and writes session files into the temporary folder. It then checks
 * SessionState, the working copy, the files on disk and what the host recorded. updateChangedState
 * returns whether the session counts as unchanged, judged by the working copy against the
 * reference copy, the segment count, the loops and the header.
 */
#include "SessionCommandsFixture.h"
#include "session/HeaderFile.h"
#include "session/SessionFiles.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

class SessionCommandsTest : public test::SessionCommandsFixture {
  protected:
    static std::vector<SegmentRecord> segments(int n) { return test::numberedSegments(n); }
};

} // namespace

// The fixture's newSessionRecord leaves one default segment as current segment 1, with a caption
// naming scratch.QVw.
TEST_F(SessionCommandsTest, NewSessionIsOneUnchangedDefaultSegment) {
    EXPECT_EQ(1, state.segmentCount);
    EXPECT_EQ(1, state.currentSegment);
    EXPECT_EQ(QString("Quorvel : Editing ... scratch.QVw"), state.caption);
    EXPECT_EQ(defaultSegment('.', true), *files.working().read(1));
    commands.updateChangedState();
    EXPECT_TRUE(state.unchanged);
}

TEST_F(SessionCommandsTest, SavingScratchGoesToSaveAsWhichRefusesTheReservedName) {
    // The first name is refused because Scratch matches the reserved name whatever its case. Ok
    // closes that message, and the second name is then used.
    host.fileAnswers = {dir.file("Scratch.QVw"), dir.file("walk.QVw")};
    host.answers = {Answer::Ok};
    ASSERT_TRUE(commands.saveSession());
    ASSERT_EQ(2u, host.dialogs.size());
    EXPECT_EQ(QString("Save Quorvel sessions as"), host.dialogs[0].title);
    EXPECT_EQ(QString("Quorvel Session (*.QVw)|*.QVw"), host.dialogs[0].filter);
    EXPECT_TRUE(host.dialogs[0].overwritePrompt);
    EXPECT_EQ(QStringList{"'SCRATCH' is a reserved file name."}, host.messageTexts());
    EXPECT_EQ(QString("Quorvel : Editing ... walk.QVw"), state.caption);
    EXPECT_EQ(QString("walk"), state.sessionName);
    // The chosen file's folder is remembered in slot 1 of dialogFolders.
    EXPECT_EQ(dir.path(), settings.dialogFolders[1]);
    EXPECT_EQ(encodeRecord(defaultSegment('.', true)), dir.read("walk.QVw"));
    // A header file with the same base name is written next to the segment file, even when the
    // header is empty.
    EXPECT_EQ(encodeHeader({}), dir.read("walk.QVh"));

    // Choosing the reserved name again and answering Cancel ends Save As without saving.
    host.fileAnswers = {dir.file("scratch.QVw")};
    host.answers = {Answer::Cancel};
    EXPECT_FALSE(commands.saveSessionAs());
}

TEST_F(SessionCommandsTest, OpenLoadsRecordsHeaderAndLoops) {
    const auto recs = test::writeWalk(dir);
    ASSERT_TRUE(openFile("walk.QVw"));
    EXPECT_EQ(QString("Open Quorvel sessions"), host.dialogs[0].title);
    // The one loop is read from the opened records into loop slot 1: from segment 2 to segment 3,
    // repeated 4 times.
    EXPECT_EQ(3, state.segmentCount);
    EXPECT_EQ(QString("Quorvel : Editing ... walk.QVw"), state.caption);
    EXPECT_EQ(QString("Walk"), state.savedHeader[1]);
    EXPECT_EQ(1, state.loops.count());
    EXPECT_EQ(2, state.loops.start[1]);
    EXPECT_EQ(3, state.loops.finish[1]);
    EXPECT_EQ(4, state.loops.repeats[1]);
    EXPECT_EQ(recs[2], *files.working().read(3));
}

TEST_F(SessionCommandsTest, OpenWithoutHeaderGivesAnEmptyHeaderAndSaveCreatesIt) {
    // No walk.QVh exists, so the header line left in memory must not survive the open.
    dir.write("walk.QVw", encodeSegmentFile(segments(2)));
    state.headerLines[0] = "left over";
    host.answers = {Answer::No}; // a changed header is worth the question
    ASSERT_TRUE(openFile("walk.QVw"));
    EXPECT_EQ(HeaderLines{}, state.headerLines);
    // Opening does not create the missing header file; only saving does.
    EXPECT_FALSE(dir.exists("walk.QVh"));
    ASSERT_TRUE(commands.saveSession());
    EXPECT_EQ(encodeHeader({}), dir.read("walk.QVh"));
}

TEST_F(SessionCommandsTest, FileThatIsNoSessionIsRefusedAndGivesScratch) {
    QByteArray bytes = encodeSegmentFile(segments(2));
    // Byte 113 starts the second record, where its segment number is stored, so the file no longer
    // passes the segment checks.
    bytes[113] = 5;
    dir.write("odd.QVw", bytes);
    EXPECT_FALSE(openFile("odd.QVw"));
    EXPECT_EQ(QStringList{"Data in ...\nodd.QVw\nisn't compatible with segment "
                          "specifications.\n'Open File' aborted"},
              host.messageTexts());
    EXPECT_EQ(QString("Quorvel : Editing ... scratch.QVw"), state.caption);
    // The refused file is left byte for byte as it was.
    EXPECT_EQ(bytes, dir.read("odd.QVw"));
}

TEST_F(SessionCommandsTest, OldFormatIsBackedUpConvertedAndOpened) {
    QByteArray old;
    for (const auto& r : segments(2))
        old += encodeOldRecord(r);
    dir.write("walk.QVw", old);
    // _old1 is taken, so the original bytes go to the next free name, _old2, before walk.QVw is
    // rewritten in the current form.
    dir.write("walk_old1.QVw", "taken");
    ASSERT_TRUE(openFile("walk.QVw"));
    EXPECT_EQ(old, dir.read("walk_old2.QVw"));
    EXPECT_EQ(encodeSegmentFile(segments(2)), dir.read("walk.QVw"));
    EXPECT_EQ(2, state.segmentCount);
    ASSERT_EQ(1u, host.statusTexts.size());
    EXPECT_EQ(QString("walk.QVw was converted sucessfully into new format."),
              host.statusTexts[0].text);
    // The conversion itself does not count as an edit.
    commands.updateChangedState();
    EXPECT_TRUE(state.unchanged);
}

TEST_F(SessionCommandsTest, OldFormatWithoutAFreeBackupNameIsLeftAlone) {
    QByteArray old;
    for (const auto& r : segments(1))
        old += encodeOldRecord(r);
    dir.write("walk_old4.QVw", old);
    // All ten backup names exist, including the file being opened.
    for (int n = 1; n <= 10; ++n)
        dir.write(QString("walk_old%1.QVw").arg(n), n == 4 ? old : "x");
    EXPECT_FALSE(openFile("walk_old4.QVw"));
    EXPECT_EQ(old, dir.read("walk_old4.QVw"));
    ASSERT_EQ(1u, host.messages.size());
    EXPECT_TRUE(host.messages[0].text.contains("_old1 to _old10 are all taken"));
    // With no free backup name, oldFormatBackupName returns an empty string.
    EXPECT_EQ(QString(), oldFormatBackupName(dir.file("walk_old4.QVw")));
}

TEST_F(SessionCommandsTest, CountAboveTheMaximumIsReportedAndCut) {
    // 300 segments exceed the maximum of 250, so the count is cut and the consistency state gets a
    // report text and 4 flash steps.
    dir.write("big.QVw", encodeSegmentFile(segments(300)));
    ASSERT_TRUE(openFile("big.QVw"));
    EXPECT_EQ(250, state.segmentCount);
    EXPECT_EQ(QString(" 'TopSegNum' (300) > 'MaxSegNum' (250). "), consistency.reportText);
    EXPECT_EQ(4, consistency.flashStepsLeft);
}

TEST_F(SessionCommandsTest, ChangedTestCountsSegmentsTheirCountLoopsAndTheHeader) {
    dir.write("walk.QVw", encodeSegmentFile(segments(3)));
    ASSERT_TRUE(openFile("walk.QVw"));
    EXPECT_TRUE(commands.updateChangedState());

    auto r = *files.working().read(2);
    r.flags |= SegmentFlag::LoopStart;
    r.loopRepeat = 5;
    r.loopLength = 2;
    files.working().write(2, r);
    EXPECT_FALSE(commands.updateChangedState()); // a loop is the user's work too
    // Copying the reference bytes back over segment 2 makes the session unchanged again.
    files.working().writeBytes(2, files.reference().readBytes(2));
    EXPECT_TRUE(commands.updateChangedState());

    state.segmentCount = 2; // the last segment deleted
    EXPECT_FALSE(commands.updateChangedState());
    state.segmentCount = 3;

    state.headerLines[1] = "A new title";
    EXPECT_FALSE(commands.updateChangedState());
    // Cancel at the save question keeps the session and its edited header.
    host.answers = {Answer::Cancel};
    EXPECT_FALSE(commands.newSession()); // asked, and the title stays
    EXPECT_EQ(QString("A new title"), state.headerLines[1]);
    state.headerLines[1].clear();
    EXPECT_TRUE(commands.updateChangedState());

    editFirstSegment();
    EXPECT_FALSE(commands.updateChangedState());
}

TEST_F(SessionCommandsTest, OpeningAFileIsNoChange) {
    std::vector<SegmentRecord> long300 = segments(300);
    long300[4].segmentTime = "90"; // not yet in the m:ss.t form
    dir.write("long.QVw", encodeSegmentFile(long300));
    ASSERT_TRUE(openFile("long.QVw"));
    EXPECT_EQ(250, state.segmentCount);
    EXPECT_EQ(QString(" 1:30.0"), files.working().read(5)->segmentTime);
    // Neither the cut to 250 segments nor the normalised time counts as a change, so the later
    // newSession shows no message.
    EXPECT_TRUE(commands.updateChangedState());
    host.messages.clear();
    EXPECT_TRUE(commands.newSession());
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(SessionCommandsTest, SessionNamesKeepTheirDotsAndTheCaseOfTheirSuffix) {
    dir.write("WALK.QVW", encodeSegmentFile(segments(2)));
    dir.write("WALK.QVH", encodeHeader({"SES9", "Walk", "", "", "", ""}));
    // The upper-case WALK.QVH is found for WALK.QVW, and the session name drops only the suffix.
    ASSERT_TRUE(openFile("WALK.QVW"));
    EXPECT_EQ(2, state.segmentCount); // the file itself, not a default session
    EXPECT_EQ(QString("Walk"), state.headerLines[1]);
    EXPECT_EQ(QString("WALK"), state.sessionName);

    // A name without a suffix gets .QVw added, so the dot in Relax v1.2 stays part of the name.
    // low.qvw keeps its lower-case suffix, while its header is written as low.QVh.
    host.fileAnswers = {dir.file("Relax v1.2"), dir.file("low.qvw")};
    ASSERT_TRUE(commands.saveSessionAs());
    EXPECT_EQ(encodeSegmentFile(segments(2)), dir.read("Relax v1.2.QVw"));
    EXPECT_EQ(QString("Walk"), decodeHeader(dir.read("Relax v1.2.QVh"))[1]);
    EXPECT_EQ(QString("Relax v1.2"), state.sessionName);
    ASSERT_TRUE(commands.saveSessionAs());
    EXPECT_TRUE(dir.exists("low.qvw"));
    EXPECT_TRUE(dir.exists("low.QVh"));
    EXPECT_FALSE(dir.exists("low.QVw"));

    host.messages.clear();
    // A missing file fails the open with exactly one message.
    EXPECT_FALSE(openFile("gone.QVw"));
    EXPECT_EQ(1u, host.messages.size());
}

TEST_F(SessionCommandsTest, ASessionNeverSharesItsFilesWithTheWorkingCopies) {
    // temp is refused with a message naming the folder, and the second answer, kept, is used
    // together with the header.
    host.fileAnswers = {dir.file("temp"), dir.file("kept")};
    state.headerLines[1] = "Mine";
    ASSERT_TRUE(commands.saveSessionAs());
    ASSERT_EQ(1u, host.messages.size());
    EXPECT_TRUE(host.messages[0].text.startsWith("temp.QVw cannot be saved in\n" + dir.path()));
    EXPECT_FALSE(dir.exists("temp.QVw"));
    EXPECT_EQ(QString("Mine"), decodeHeader(dir.read("kept.QVh"))[1]);
}

TEST_F(SessionCommandsTest, PromptsNameTheSessionAndCancelKeepsIt) {
    // An unsaved edit on the scratch session makes newSession ask whether to save it as a session.
    editFirstSegment();
    host.answers = {Answer::Cancel};
    EXPECT_FALSE(commands.newSession());
    EXPECT_EQ(QStringList{"Do you wish to save the scratch data as a session?"},
              host.messageTexts());
    EXPECT_EQ(9, files.working().read(1)->amplitude[2]);

    // Yes, then cancelling the save dialog, keeps the data too.
    host.answers = {Answer::Yes};
    // Yes leads to Save As. With no file name scripted, no name is chosen, newSession fails and
    // the edit stays.
    EXPECT_FALSE(commands.newSession());
    EXPECT_EQ(9, files.working().read(1)->amplitude[2]);

    dir.write("walk.QVw", encodeSegmentFile(segments(1)));
    // No answers the save question raised by the earlier scratch edit before walk.QVw is opened.
    host.answers = {Answer::No};
    ASSERT_TRUE(openFile("walk.QVw"));
    editFirstSegment();
    host.messages.clear();
    host.answers = {Answer::Yes};
    // For a named session, the question shows its full path, and Yes saves straight to that file
    // with no dialog.
    ASSERT_TRUE(commands.closeSession());
    EXPECT_EQ(QStringList{"Do you wish to save the changes to \n\n" + dir.file("walk.QVw") + "?"},
              host.messageTexts());
    EXPECT_EQ(9, decodeRecord(dir.read("walk.QVw")).amplitude[2]);
}

TEST_F(SessionCommandsTest, CloseKeepsTheSegmentsAsAnUnchangedScratchSession) {
    dir.write("walk.QVw", encodeSegmentFile(segments(2)));
    ASSERT_TRUE(openFile("walk.QVw"));
    editFirstSegment();
    host.answers = {Answer::No};
    // Answering No keeps the edited segments in memory as a scratch session that counts as
    // unchanged, and walk.QVw on disk is not touched.
    ASSERT_TRUE(commands.closeSession());
    EXPECT_EQ(QString("Quorvel project : Editing ... scratch.QVw"), state.caption);
    EXPECT_TRUE(commands.isScratch());
    EXPECT_EQ(9, files.working().read(1)->amplitude[2]);
    EXPECT_EQ(2, state.segmentCount);
    commands.updateChangedState();
    EXPECT_TRUE(state.unchanged);
    EXPECT_EQ(encodeSegmentFile(segments(2)), dir.read("walk.QVw"));
}

TEST_F(SessionCommandsTest, SaveNormalisesEverySegment) {
    dir.write("walk.QVw", encodeSegmentFile(segments(2)));
    ASSERT_TRUE(openFile("walk.QVw"));
    // Segment 2 gets a time not yet normalised and a pitch below the minimum before saving.
    auto r = *files.working().read(2);
    r.segmentTime = "90";
    r.pitch[1] = 5;
    files.working().write(2, r);
    ASSERT_TRUE(commands.saveSession());
    // The saved file holds the normalised values: 90 becomes 1:30.0 with code 1, and pitch 5 is
    // raised to 60.
    const auto saved = decodeSegmentFile(dir.read("walk.QVw"), SegmentFileFormat::Current);
    ASSERT_EQ(2u, saved.size());
    EXPECT_EQ(QString(" 1:30.0"), saved[1].segmentTime);
    EXPECT_EQ(1, saved[1].timeRangeCode());
    EXPECT_FLOAT_EQ(60, saved[1].pitch[1]);
}

TEST_F(SessionCommandsTest, HeaderSizeWarningAboveWhatTheCountByteHolds) {
    dir.write("walk.QVw", encodeSegmentFile(segments(1)));
    ASSERT_TRUE(openFile("walk.QVw"));
    // 248 characters plus the seven markers make 255, which still fits the count byte, so no
    // warning is shown.
    state.headerLines = {QString(200, 'a'), QString(48, 'b'), "", "", "", ""};
    ASSERT_TRUE(commands.saveSession());
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(char(255), dir.read("walk.QVh")[0]);

    // One more character makes 249, and a count of 256 does not fit a byte. The warning appears
    // and the count byte reads 0.
    state.headerLines[2] = "c";
    ASSERT_TRUE(commands.saveSession());
    EXPECT_EQ(QStringList{"The maximum size of the Session Header is 248 characters.\n"
                          "Currently the size of the header is 249 characters long.\n"
                          "Please edit the entries to reduce the size of the header"},
              host.messageTexts());
    const QByteArray h = dir.read("walk.QVh");
    EXPECT_EQ(char(0), h[0]);
    EXPECT_EQ(QString("c"), decodeHeader(h)[2]); // written all the same
}

TEST_F(SessionCommandsTest, OpenRefusesWhatIsNoSessionFileBeforeReadingIt) {
    // Each path is refused before any reading, with its reason in the message: /dev/zero and the
    // folder are not regular files, and gone.QVw does not exist.
    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {"/dev/zero", "not a regular file"},
        {dir.path(), "not a regular file"},
        {dir.file("gone.QVw"), "no such file"},
    };
    for (const auto& c : cases) {
        host.fileAnswers.push_back(c.path);
        host.messages.clear();
        EXPECT_FALSE(commands.openSession());
        EXPECT_EQ(QStringList{"Can't open " + c.path + "\n" + c.reason + "\n'Open File' aborted"},
                  host.messageTexts());
        EXPECT_EQ(1, state.segmentCount); // back on a scratch session
    }
}
