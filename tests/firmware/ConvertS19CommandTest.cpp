/*
 * Tests the interactive S19 conversion. The user picks an S19 file through the host's file dialog,
 * and the update file, named after it with the last four characters swapped for ".QV2", is written
 * into the application folder. The fixture keeps the application folder apart from the user's
 * folder of S-record files so that the output's place can be checked. A ScriptedHost supplies the
 * dialog and message answers queued before each run and records the dialogs, messages and status
 * texts. Settings slot 2 of dialogFolders is the folder the S19 dialog opens in and remembers.
 */
#include "firmware/ConvertS19Command.h"

#include "S19Text.h"
#include "platform/ScriptedHost.h"
#include "session/Settings.h"
#include "support/TempAppFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace quorvel;
using test::s1;
using test::s9;

namespace {

// The application folder, and elsewhere a folder of the user's with the S-record files.
struct ConvertS19Fixture : ::testing::Test {
    test::TempAppFolder app;
    test::TempAppFolder user;
    ScriptedHost host;
    // The defaults point every dialog folder at the application folder, which the cancel test
    // relies on.
    Settings settings = Settings::defaults(app.path());

    // Writes the S19 text into the user's "code" folder, making it first, and returns the path for
    // the dialog to answer with.
    QString userFile(const QString& name, const QByteArray& text) {
        QDir().mkpath(user.path() + "/code");
        const QString path = user.path() + "/code/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    void run(const QString& chosen) {
        // The chosen path is queued before the call, because the dialog takes its answer from the
        // host during the run.
        host.fileAnswers.push_back(chosen);
        convertS19Interactively(host, settings, app.folder());
    }
};

const QByteArray OneByte = s1(0x1000, {0x45}) + s9();
const QByteArray OneByteOutput = "163,52,7,16,0,0,238\r\n163,54,8,85,1,123,1,54\r\n";

} // namespace

TEST_F(ConvertS19Fixture, WritesTheUpdateFileNamedAfterTheInputInTheAppFolder) {
    // The dialog opens in the remembered folder, and after a pick the folder is replaced by the
    // picked file's folder.
    settings.dialogFolders[2] = "/remembered/s19";
    run(userFile("CODE.S19", OneByte));

    ASSERT_EQ(1u, host.dialogs.size());
    const FileDialogRequest& d = host.dialogs[0];
    EXPECT_FALSE(d.save);
    EXPECT_EQ("Quorvel Session (*.S19)|*.S19", d.filter);
    EXPECT_EQ("*.S19", d.defaultExtension);
    EXPECT_EQ("/remembered/s19", d.initialFolder);
    EXPECT_EQ("Convert S19 file", d.title);
    EXPECT_TRUE(d.fileMustExist);
    EXPECT_FALSE(d.overwritePrompt);

    EXPECT_EQ(user.path() + "/code", settings.dialogFolders[2]);
    // "CODE.S19" becomes "CODE.QV2" in the application folder, not beside the input.
    EXPECT_EQ(OneByteOutput, app.read("CODE.QV2"));
    EXPECT_FALSE(QFile::exists(user.path() + "/code/CODE.QV2"));
    EXPECT_TRUE(host.messages.empty());
    ASSERT_EQ(1u, host.statusTexts.size());
    EXPECT_EQ("S19 file converted to " + app.file("CODE.QV2"), host.statusTexts[0].text);

    // An existing file of that name is replaced.
    app.write("Next.QV2", "old contents\r\n");
    // A lower-case ".s19" is named the same way, and the old contents are overwritten rather than
    // added to.
    run(userFile("Next.s19", OneByte));
    EXPECT_EQ(OneByteOutput, app.read("Next.QV2"));
}

TEST_F(ConvertS19Fixture, ACancelledDialogDoesNothing) {
    // No file answer is queued, so the dialog returns nothing: the folder stays at its default and
    // nothing is reported.
    convertS19Interactively(host, settings, app.folder());
    EXPECT_EQ(1u, host.dialogs.size());
    EXPECT_EQ(app.path(), settings.dialogFolders[2]);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.statusTexts.empty());
}

TEST_F(ConvertS19Fixture, AStoppedConversionLeavesNoUpdateFile) {
    const struct {
        const char* name;
        QByteArray text;
        QString message;
    } cases[] = {
        {"S0 header", "S00600004844521B\r\n" + OneByte,
         "Line in the S19 file was not of expected format\nConversion terminated!\nline 1: S0 "
         "header records are not accepted; the file must hold S1 data records and an S9 end "
         "record"},
        {"odd boundary", s1(0x1000, {1}) + s1(0x1210, {2}) + s9(),
         "S19 file has odd data boundary, cannot process\nline 2: its data start at 0x1210, not "
         "at the start of page 0x1200"},
        {"truncated", s1(0x1000, {1, 2, 3}),
         "The S19 file ends without its S9 record\nConversion terminated!\nline 1: the file ends "
         "here without its S9 end record"},
    };
    // One input name serves every case, so each case also checks that no "STOP.QV2" is left from
    // an earlier one.
    for (const auto& c : cases) {
        host.messages.clear();
        run(userFile("STOP.S19", c.text));
        ASSERT_EQ(1u, host.messages.size()) << c.name;
        EXPECT_EQ(c.message, host.messages[0].text) << c.name;
        EXPECT_EQ(Buttons::Ok, host.messages[0].buttons);
        EXPECT_EQ(QString(), host.messages[0].title);
        EXPECT_FALSE(app.exists("STOP.QV2")) << c.name;
        // The folder is remembered even when the conversion stops.
        EXPECT_EQ(user.path() + "/code", settings.dialogFolders[2]);
    }
    // The whole application folder is checked because a stopped conversion may write nowhere, not
    // even under another name.
    EXPECT_TRUE(QDir(app.path()).entryList(QDir::Files).isEmpty()) << "no temporary file either";
}

TEST_F(ConvertS19Fixture, TheNonHexQuestionDecidesWhetherTheFileIsWritten) {
    QByteArray text = OneByte;
    text[8] = 'x'; // 0x45 becomes 0x05 when read as zero
    const QString input = userFile("HEX.S19", text);

    host.answers.push_back(Answer::Ok);
    run(input);
    ASSERT_EQ(1u, host.messages.size());
    EXPECT_EQ("A nonHEX value ( x )was encountered during the conversion.\n"
              "Select <OK> to treat as a ZERO and continue.\n"
              "Select <Cancel> to abort conversion.",
              host.messages[0].text);
    EXPECT_EQ(Buttons::OkCancel, host.messages[0].buttons);
    EXPECT_EQ(Icon::Warning, host.messages[0].icon);
    EXPECT_EQ("Convert S19 file error!", host.messages[0].title);
    // The second line of the output is the program line. Splitting on CR leaves the LF in front of
    // it, and trimmed removes that LF.
    const auto line = test::decodeLine(app.read("HEX.QV2").split('\r')[1].trimmed());
    ASSERT_TRUE(line);
    EXPECT_EQ(std::vector<uint8_t>{0x05}, line->data);

    // Cancel: no update file from this conversion; an earlier, complete one is left alone.
    ASSERT_TRUE(QFile::remove(app.file("HEX.QV2")));
    host.messages.clear();
    host.answers.push_back(Answer::Cancel);
    run(input);
    EXPECT_EQ(1u, host.messages.size()) << "nothing more after the user's cancel";
    EXPECT_TRUE(QDir(app.path()).entryList(QDir::Files).isEmpty());

    // A file already present must survive a cancelled conversion of the same name.
    app.write("HEX.QV2", OneByteOutput);
    host.answers.push_back(Answer::Cancel);
    run(input);
    EXPECT_EQ(OneByteOutput, app.read("HEX.QV2"));
}

TEST_F(ConvertS19Fixture, FileErrorsAreReportedAndLeaveNothingBehind) {
    run(user.path() + "/code/MISSING.S19");
    ASSERT_EQ(1u, host.messages.size());
    EXPECT_TRUE(host.messages[0].text.startsWith("Cannot read the S19 file " + user.path() +
                                                 "/code/MISSING.S19: "))
        << host.messages[0].text.toStdString();
    EXPECT_FALSE(app.exists("MISSING.QV2"));

    // A folder in the output's place makes the write fail after the conversion has succeeded, so
    // no status text is shown.
    QDir().mkpath(app.file("BLOCKED.QV2")); // a folder where the update file should go
    host.messages.clear();
    run(userFile("BLOCKED.S19", OneByte));
    ASSERT_EQ(1u, host.messages.size());
    EXPECT_TRUE(host.messages[0].text.startsWith("Cannot write the code-update file " +
                                                 app.file("BLOCKED.QV2") + ": "))
        << host.messages[0].text.toStdString();
    EXPECT_TRUE(host.statusTexts.empty());

    host.messages.clear();
    // The name has three characters, so removing four leaves no base name and nothing is written.
    run(userFile("S19", OneByte)); // nothing is left once the last four characters are gone
    ASSERT_EQ(1u, host.messages.size());
    EXPECT_EQ("Cannot name a code-update file after S19", host.messages[0].text);
    EXPECT_TRUE(QDir(app.path()).entryList(QDir::Files).isEmpty());
}
