// The editor killed after an edit, and the next start that offers the work back.

#include "app/MainWindow.h"
#include "platform/ScriptedHost.h"
#include "session/HeaderFile.h"
#include "session/SessionFiles.h"
#include "support/TempAppFolder.h"

#include <QAction>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace quorvel;

namespace {

const QString WalkQuestion =
    "The last session was not closed properly. Recover the unsaved changes to walk.QVw?";

class RecoveryWindowTest : public ::testing::Test {
  protected:
    test::TempAppFolder home;
    QTemporaryDir documents; // the user's own folder
    QString walk;
    QByteArray savedWalk;

    void SetUp() override {
        std::vector<SegmentRecord> records;
        for (int k = 1; k <= 3; ++k) {
            SegmentRecord r = defaultSegment('.', true);
            r.segmentNumber = int16_t(k);
            r.frequency[0] = float(k);
            records.push_back(r);
        }
        records[0].flags |= SegmentFlag::LoopStart;
        records[0].loopRepeat = 3;
        records[0].loopLength = 2;
        walk = documents.filePath("walk.QVw");
        savedWalk = encodeSegmentFile(records);
        writeFile(walk, savedWalk);
        writeFile(documents.filePath("walk.QVh"), encodeHeader({"W1", "Walk", "", "", "", ""}));
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Every edit is written to the working copy at once; this one sets a segment's red
    // frequency, as typing it into the editor does.
    void editSegment(int k, float frequency) {
        RecordFile working;
        ASSERT_TRUE(working.open(home.file("temp.QVq")));
        auto r = working.read(k);
        ASSERT_TRUE(r);
        r->frequency[0] = frequency;
        ASSERT_TRUE(working.write(k, *r));
    }

    // The next editor on the folder, started in this process as main() starts it.
    struct NextEditor {
        InstanceLock lock;
        AppContext ctx;
        ScriptedHost host;
        std::unique_ptr<MainWindow> window;
        explicit NextEditor(const AppFolder& folder) : lock(folder), ctx(folder) {}
    };
    std::unique_ptr<NextEditor> startNext(Answer answer, bool lastEditorDidNotClose = false) {
        auto next = std::make_unique<NextEditor>(home.folder());
        if (!next->lock.acquire()) ADD_FAILURE() << "the folder is still locked";
        next->ctx.lastEditorDidNotClose = next->lock.tookOverStaleLock() || lastEditorDidNotClose;
        next->host.answers = {answer};
        next->window = std::make_unique<MainWindow>(next->ctx, &next->host);
        next->window->start();
        return next;
    }
};

} // namespace

TEST_F(RecoveryWindowTest, KilledEditorsEditComesBackAndSaveWritesItToTheFile) {
    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVEL_HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    editor.setProcessEnvironment(env);
    editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    editor.start(QUORVEL_EDITOR, {walk});
    ASSERT_TRUE(editor.waitForStarted());
    // The editor has walk.QVw open once its note names the file and the working copy holds it.
    const bool opened = QTest::qWaitFor(
        [&] {
            return home.read("session.QVr").contains("file " + walk.toUtf8()) &&
                   home.read("temp.QVq") == savedWalk;
        },
        60000);
    ASSERT_TRUE(opened) << "the editor did not open " << walk.toStdString();

    editSegment(2, 21.5f);
    editor.kill(); // SIGKILL: nothing is closed, saved or deleted
    ASSERT_TRUE(editor.waitForFinished());
    EXPECT_EQ(QProcess::CrashExit, editor.exitStatus());

    auto next = startNext(Answer::Yes);
    ASSERT_EQ(1u, next->host.messages.size());
    EXPECT_EQ(WalkQuestion, next->host.messages[0].text);
    EXPECT_EQ(Buttons::YesNo, next->host.messages[0].buttons);

    MainWindow& window = *next->window;
    EXPECT_EQ(QString("Quorvel : Editing ... walk.QVw[*]"), window.windowTitle());
    EXPECT_EQ(3, next->ctx.session.segmentCount);
    EXPECT_EQ(21.5f, next->ctx.files.working().read(2)->frequency[0]);
    EXPECT_EQ(1, next->ctx.session.loops.count());
    EXPECT_EQ(QString("Walk"), next->ctx.session.headerLines[1]);
    EXPECT_FALSE(window.sessionCommands().updateChangedState());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isWindowModified(); }, 2000)); // marked unsaved
    EXPECT_EQ(savedWalk, readFile(walk)); // the user's file is untouched until Save

    window.action("mnuSave")->trigger();
    EXPECT_TRUE(next->host.dialogs.empty()); // saved where it came from, without asking
    const QByteArray bytes = readFile(walk);
    ASSERT_EQ(3 * RecordSize, bytes.size());
    EXPECT_EQ(21.5f, decodeRecord(bytes.mid(RecordSize, RecordSize)).frequency[0]);
    EXPECT_TRUE(window.sessionCommands().updateChangedState());
}

TEST_F(RecoveryWindowTest, NoDiscardsTheWorkAndACleanCloseLeavesNothingToAsk) {
    {
        // Destroyed without its close handler running, as a crash ends an editor.
        AppContext ctx(home.folder());
        ScriptedHost host;
        MainWindow window(ctx, &host);
        window.start();
        window.openFile(walk);
        editSegment(2, 9.0f);
    }
    // The lock of an editor in this process is never stale; the next start is told instead.
    auto next = startNext(Answer::No, true);
    ASSERT_EQ(1u, next->host.messages.size());
    EXPECT_EQ(WalkQuestion, next->host.messages[0].text);
    EXPECT_EQ(QString("Quorvel : Editing ... scratch.QVw[*]"), next->window->windowTitle());
    EXPECT_EQ(1, next->ctx.session.segmentCount);
    EXPECT_TRUE(next->window->sessionCommands().updateChangedState());
    QTest::qWait(50);
    EXPECT_FALSE(next->window->isWindowModified());
    EXPECT_EQ(savedWalk, readFile(walk));
    next.reset();

    next = startNext(Answer::Yes, true);
    EXPECT_TRUE(next->host.messages.empty()) << "the work was discarded";
    editSegment(1, 5.0f);
    next->host.answers = {Answer::No}; // do not save the scratch data
    ASSERT_TRUE(next->window->close());
    next.reset();

    next = startNext(Answer::Yes, true);
    EXPECT_TRUE(next->host.messages.empty()) << "a clean close leaves nothing to recover";
}
