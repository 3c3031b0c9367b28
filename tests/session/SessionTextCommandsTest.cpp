// File > Export as Text and File > Import Text, and the status-bar line after Save.

#include "SessionCommandsFixture.h"
#include "session/SessionText.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Runs the session commands with the temp folder as dialog folder 1; the helpers queue the file
// that the next dialog answers and then call the command that opens that dialog.
class SessionTextCommandsTest : public test::SessionCommandsFixture {
  protected:
    // The folder is set before the base SetUp runs, so it is already in place for that SetUp; the
    // export test checks it as the dialog's initial folder.
    void SetUp() override {
        settings.dialogFolders[1] = dir.path();
        SessionCommandsFixture::SetUp();
    }
    // A failing ASSERT here returns only from this helper, so the caller's test is marked failed
    // but its body goes on.
    void openWalk() {
        test::writeWalk(dir);
        ASSERT_TRUE(openFile("walk.QVw"));
    }
    // The queued name is what the next file dialog answers; the result is the command's own
    // success flag.
    bool importFile(const QString& name) {
        host.fileAnswers.push_back(dir.file(name));
        return commands.importText();
    }
    // The working copy's bytes, compared before and after a refused import to show that no record
    // changed.
    QByteArray workingBytes() const { return dir.read(WorkFileName::Working); }
};

// A valid session text of two segments with a header, as an exported file holds it.
QByteArray twoSegmentText() {
    // With n = 2 the loop starts at segment 2 with length 1 and repeat 2, so it covers segment 2
    // alone.
    return test::loopedSessionText(2, {"ID9", "Dusk", "Bo", "", "", "Two segments"});
}

} // namespace

TEST_F(SessionTextCommandsTest, ExportWritesTheSessionAsItStandsInTheEditor) {
    openWalk();
    const QByteArray savedFile = dir.read("walk.QVw");
    // Record 2 of the working copy is changed and written back without saving, so only the editor
    // holds the new amplitude.
    auto r = *files.working().read(2);
    r.amplitude[1] = 17;
    files.working().write(2, r);
    // The blanks around the title stay in the editor but are trimmed in the export, as the
    // expected header below shows.
    state.headerLines[1] = "  Walk, edited ";

    host.fileAnswers.push_back(dir.file("walk.txt"));
    ASSERT_TRUE(commands.exportText());

    // The save dialog asks before overwriting, starts in the fixture's dialog folder and proposes
    // the session's name with .txt.
    const FileDialogRequest& dialog = host.dialogs.back();
    EXPECT_TRUE(dialog.save);
    EXPECT_TRUE(dialog.overwritePrompt);
    EXPECT_EQ(dir.path(), dialog.initialFolder);
    EXPECT_EQ(QString("walk.txt"), dialog.fileName);
    HeaderLines header = state.headerLines;
    header[1] = "Walk, edited"; // as Save would store it
    // The expected text is built from working records 1..3, not from walk.QVw, which still holds
    // the saved values.
    std::vector<SegmentRecord> edited;
    for (int k = 1; k <= 3; ++k)
        edited.push_back(*files.working().read(k));
    const QString expected =
        sessionToText(encodeSegmentFile(edited), encodeHeader(header), "walk.QVw").text;
    EXPECT_EQ(expected.toUtf8(), dir.read("walk.txt"));
    // Header keys are padded so that their equals signs line up, as "title        = " shows.
    EXPECT_TRUE(expected.contains("title        = \"Walk, edited\""));
    EXPECT_EQ(QStringList{"Session exported as text to " + dir.file("walk.txt") + "."},
              host.statusLines());
    // Exporting is not saving: the file and the changed state stay as they were.
    EXPECT_EQ(savedFile, dir.read("walk.QVw"));
    // This is the same result as after the edit; in the import test it is Save, not Export, that
    // turns it true.
    EXPECT_FALSE(commands.updateChangedState());
}

TEST_F(SessionTextCommandsTest, ExportNeverReplacesTheSessionsOwnFilesAndReportsAFailedWrite) {
    openWalk();
    const QByteArray savedFile = dir.read("walk.QVw");
    // One answer per call: first the session's own segment file, then a path in a folder that does
    // not exist.
    host.fileAnswers = {dir.file("walk.QVw"), dir.path() + "/missing/walk.txt"};
    EXPECT_FALSE(commands.exportText());
    EXPECT_FALSE(commands.exportText());
    ASSERT_EQ(2u, host.messages.size());
    EXPECT_EQ(
        QString("walk.QVw is a file of the session itself.\nChoose another name for the text."),
        host.messages[0].text);
    // Only the start of the message is fixed; what follows the path is not checked.
    EXPECT_TRUE(host.messages[1].text.startsWith("The session could not be exported to\n" +
                                                 dir.path() + "/missing/walk.txt\n"))
        << host.messages[1].text.toStdString();
    EXPECT_EQ(savedFile, dir.read("walk.QVw"));
    // Neither failed call leaves a status line.
    EXPECT_TRUE(host.statusTexts.empty());
}

TEST_F(SessionTextCommandsTest, ImportOpensANewChangedUntitledSessionThatSaveAsksToName) {
    const QByteArray text = twoSegmentText();
    dir.write("dusk.txt", text);
    // Parsing the same text directly gives the bytes that the import must put in the working copy
    // and that Save must write.
    const SessionTextFiles expected = *sessionFromText(text).files;

    ASSERT_TRUE(importFile("dusk.txt"));
    EXPECT_EQ(QString("Import Quorvel session text"), host.dialogs.back().title);
    EXPECT_TRUE(host.messages.empty()); // the default scratch session had nothing to save
    EXPECT_EQ(expected.segmentFile, workingBytes());
    EXPECT_EQ(2, state.segmentCount);
    EXPECT_EQ(1, state.loops.count());
    // The caption names scratch.QVw while sessionName stays empty, so the imported session has no
    // file of its own yet.
    EXPECT_EQ(QString("Quorvel : Editing ... scratch.QVw"), state.caption);
    EXPECT_TRUE(state.sessionName.isEmpty());
    EXPECT_EQ(QString("Dusk"), state.headerLines[1]);
    // The header counts as saved, yet updateChangedState still reports false, like the edited
    // session in the export test.
    EXPECT_EQ(state.headerLines, state.savedHeader);
    EXPECT_FALSE(commands.updateChangedState());
    EXPECT_EQ(QStringList{"Session imported from " + dir.file("dusk.txt") + "."},
              host.statusLines());

    // Because the session is untitled, Save opens the Save-as dialog, which takes this queued
    // name.
    host.fileAnswers.push_back(dir.file("dusk.QVw"));
    ASSERT_TRUE(commands.saveSession());
    EXPECT_EQ(QString("Save Quorvel sessions as"), host.dialogs.back().title);
    EXPECT_EQ(expected.segmentFile, dir.read("dusk.QVw"));
    // The header file is written beside the segments, under the same base name with .QVh.
    EXPECT_EQ(expected.headerFile, dir.read("dusk.QVh"));
    EXPECT_EQ("Session saved to " + dir.file("dusk.QVw") + ".", host.statusLines().last());
    EXPECT_TRUE(commands.updateChangedState());
}

TEST_F(SessionTextCommandsTest, ABrokenTextNamesItsLinesAndChangesNothing) {
    openWalk();
    editFirstSegment(); // an unsaved edit the import must not cost
    const QByteArray before = workingBytes();
    QString text = twoSegmentText();
    // The regex replaces every match, so both segment lines get the bad amplitude; the line search
    // below takes the first of them.
    text.replace(QRegularExpression("red\\.amp=\\S+"), "red.amp=300->10");
    // Dropping the closing quote also drops the key's padding, so indexOf can find the exact line
    // below.
    text.replace("title        = \"Dusk\"", "title = \"Dusk");
    dir.write("bad.txt", text.toUtf8());

    EXPECT_FALSE(importFile("bad.txt"));
    ASSERT_EQ(1u, host.messages.size()); // the problems, and no question to save first
    const QString message = host.messages[0].text;
    EXPECT_TRUE(message.startsWith("bad.txt could not be imported; nothing was changed.\n\n"));
    const QStringList lines = text.split('\n');
    // QStringList indices start at 0 and problem lines at 1, hence the +1.
    const int titleLine = int(lines.indexOf("title = \"Dusk")) + 1;
    int segmentLine = 0;
    for (int i = 0; i < lines.size() && !segmentLine; ++i)
        if (lines[i].contains("red.amp=300")) segmentLine = i + 1;
    EXPECT_TRUE(message.contains("\nline " + QString::number(titleLine) + ": "))
        << message.toStdString();
    EXPECT_TRUE(message.contains("\nline " + QString::number(segmentLine) +
                                 ": amplitude start of red must be 0..255, got 300"))
        << message.toStdString();
    // The refused import leaves walk's working copy, caption and segment count as they were.
    EXPECT_EQ(before, workingBytes());
    EXPECT_EQ(QString("Quorvel : Editing ... walk.QVw"), state.caption);
    EXPECT_EQ(3, state.segmentCount);
}

TEST_F(SessionTextCommandsTest, ImportAsksToSaveAChangedSessionAndCancelKeepsIt) {
    openWalk();
    editFirstSegment();
    const QByteArray before = workingBytes();
    dir.write("dusk.txt", twoSegmentText());

    // Cancel at the save question ends the import before the text is used.
    host.answers = {Answer::Cancel};
    EXPECT_FALSE(importFile("dusk.txt"));
    ASSERT_EQ(1u, host.messages.size());
    // The question names the session's own segment file.
    EXPECT_EQ("Do you wish to save the changes to \n\n" + dir.file("walk.QVw") + "?",
              host.messages[0].text);
    EXPECT_EQ(before, workingBytes());
    EXPECT_EQ(QString("Quorvel : Editing ... walk.QVw"), state.caption);
}
