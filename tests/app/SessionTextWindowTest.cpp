// File > Import Text and File > Export as Text in the window, checked against quorvel-cli import
// of the same text, and the status line after Save.

#include "../session/SessionTestFiles.h"
#include "MainWindowFixture.h"
#include "session/SessionFiles.h"
#include "session/SessionText.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// The fixture adds two helpers: one runs the command-line tool inside the test folder, and one
// lists a menu's items by object name so that tests can check the order of those items.
class SessionTextWindowTest : public test::MainWindowFixture {
  protected:
    // quorvel-cli import TEXT -o SESSION in the test's folder.
    void cliImport(const QString& text, const QString& session) {
        // The working folder is the test folder, so relative names such as "dusk.txt" and
        // "cli.QVw" are found there. A failed ASSERT in this void helper ends only the helper, not
        // the calling test.
        QProcess cli;
        cli.setWorkingDirectory(dir.path());
        cli.start(QUORVEL_CLI, {"import", text, "-o", session});
        // The helper waits up to 30 seconds for the tool. On a non-zero exit code, the tool's
        // standard error is shown in the failure message.
        ASSERT_TRUE(cli.waitForFinished(30000));
        ASSERT_EQ(0, cli.exitCode()) << cli.readAllStandardError().toStdString();
    }
    // The title must match with its "&" mnemonic included. If no menu matches, the list is empty,
    // so every indexOf on it gives -1.
    QStringList menuItems(const QString& menuTitle) {
        QStringList out;
        for (QAction* menu : window->menuBar()->actions())
            if (menu->text() == menuTitle)
                for (QAction* item : menu->menu()->actions())
                    out << item->objectName();
        return out;
    }
};

// The text loops three segments built from the given fields. The two import tests use this text.
QByteArray duskText() {
    return test::loopedSessionText(3, {"ID9", "Dusk", "Bo", "", "", "Three segments"});
}

} // namespace

TEST_F(SessionTextWindowTest, TheMenusHoldTheTextCommandsBesideTheirKin) {
    start();
    const QStringList file = menuItems("&File");
    // Order is checked by adjacent indexes: if "mnuSaveAS" sits at 4, the export item must sit at
    // 5 and the import item at 6.
    EXPECT_EQ(file.indexOf("mnuSaveAS") + 1, file.indexOf("mnuExportText"));
    EXPECT_EQ(file.indexOf("mnuSaveAS") + 2, file.indexOf("mnuImportText"));
    const QStringList edit = menuItems("&Edit");
    EXPECT_EQ(edit.indexOf("mnuDeleteSeg") + 1, edit.indexOf("mnuCopySegments"));
    EXPECT_EQ(edit.indexOf("mnuDeleteSeg") + 2, edit.indexOf("mnuPasteSegments"));
    EXPECT_EQ(QKeySequence("Ctrl+C"), window->action("mnuCopySegments")->shortcut());
}

TEST_F(SessionTextWindowTest, AnImportedTextIsAChangedUntitledSessionThatSavesAsTheToolImports) {
    start();
    dir.write("dusk.txt", duskText());
    cliImport("dusk.txt", "cli.QVw");

    // The queued answer is returned by the next file dialog, which is Import Text's open dialog.
    host.fileAnswers.push_back(dir.file("dusk.txt"));
    window->action("mnuImportText")->trigger();
    EXPECT_TRUE(host.messages.empty());
    // An imported text has no file of its own yet, so the title shows "scratch.QVw" with the "[*]"
    // modified marker.
    EXPECT_EQ(QString("Quorvel : Editing ... scratch.QVw[*]"), window->windowTitle());
    // The window marks unsaved changes once its session views have caught up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->isWindowModified(); }));
    // The window's working copy "temp.QVq" must match the tool's import of the same text byte for
    // byte.
    EXPECT_EQ(dir.read("cli.QVw"), dir.read("temp.QVq"));
    EXPECT_EQ(QString("1"), find<QLineEdit>("txtFreq_0")->text());

    // The session has no name yet, so Save asks for one through the "Save ... as" dialog, answered
    // here with "dusk.QVw".
    host.fileAnswers.push_back(dir.file("dusk.QVw"));
    window->action("mnuSave")->trigger();
    EXPECT_EQ(QString("Save Quorvel sessions as"), host.dialogs.back().title);
    EXPECT_EQ(dir.read("cli.QVw"), dir.read("dusk.QVw"));
    // The companion ".QVh" file must also match what the tool wrote.
    EXPECT_EQ(dir.read("cli.QVh"), dir.read("dusk.QVh"));
    EXPECT_EQ(QString("Quorvel : Editing ... dusk.QVw[*]"), window->windowTitle());
    // The modified flag is cleared only after the views catch up, so the test polls for it instead
    // of checking it once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isWindowModified(); }));
    EXPECT_EQ("Session saved to " + dir.file("dusk.QVw") + ".", host.statusTexts.back().text);
}

TEST_F(SessionTextWindowTest, ExportTakesTheValueStillBeingTyped) {
    start();
    dir.write("dusk.txt", duskText());
    host.fileAnswers.push_back(dir.file("dusk.txt"));
    window->action("mnuImportText")->trigger();

    auto* frequency = find<QLineEdit>("txtFreq_0");
    frequency->setFocus();
    frequency->selectAll();
    // The typed text is neither confirmed with Enter nor left by moving focus. Export must
    // therefore read the value still in the field.
    QTest::keyClicks(frequency, "12.5");
    host.fileAnswers.push_back(dir.file("edited.txt"));
    window->action("mnuExportText")->trigger();

    EXPECT_TRUE(QString(dir.read("edited.txt")).contains("red.freq=12.5->"));
    // For the round trip, the exported text is imported again by the tool and must equal the
    // window's own working copy.
    cliImport("edited.txt", "edited.QVw");
    EXPECT_EQ(dir.read("temp.QVq"), dir.read("edited.QVw"));
    // 12.5 is exactly representable as a float, so an exact comparison is sound.
    EXPECT_EQ(12.5f, decodeRecord(dir.read("edited.QVw")).frequency[0]);
}
