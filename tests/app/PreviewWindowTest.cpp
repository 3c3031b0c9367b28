/*
 * Drives the preview from the main window over a three-segment session of tones: playing moves the
 * cursor over the timeline and the light view follows, a timeline click seeks, pause, speed and
 * stop change the player's state, an edit made while playing is heard in the next buffer, and
 * Export Sound writes the same file as the command-line render or nothing when cancelled.
 * startOnTones must run first; it sets the host's audio variable, opens tones.QVw and waits until
 * the timeline is laid out. The helpers reach the preview part, its player and the compiler part's
 * timeline through the window, and pullLeft takes samples from the player's left channel.
 */
#include "CompilerTestSupport.h"
#include "MainWindowFixture.h"
#include "PreviewTestSupport.h"
#include "compiler/ui/CompilerPart.h"
#include "compiler/ui/SessionTimelineView.h"
#include "preview/PreviewPlayer.h"
#include "preview/ui/LightView.h"
#include "preview/ui/PreviewPanel.h"
#include "preview/ui/PreviewPart.h"
#include "session/SegmentFile.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

using namespace quorvel;

namespace {

constexpr int Rate = DefaultSampleRate;

class PreviewWindowTest : public test::MainWindowFixture {
  protected:
    // The editor with "tones.QVw" open: three segments of 2 s at 200, 400 and 600 Hz.
    void startOnTones() {
        // With the audio variable set to none, the preview panel shows NoAudioOutputText in place
        // of a sound device.
        host.env["QUORVEL_AUDIO"] = "none";
        start();
        // Gives the timeline enough width for the segment rectangles the tests click on.
        window->resize(1300, 850);
        dir.write("tones.QVw",
                  encodeSegmentFile({test::soundSegment(1, 20, 200), test::soundSegment(2, 20, 400),
                                     test::soundSegment(3, 20, 600)}));
        window->openFile(dir.file("tones.QVw"));
        // On failure, prints the messages the host received while opening.
        ASSERT_EQ(3, ctx.session.segmentCount) << host.messageTexts().join('|').toStdString();
        // The timeline is drawn once the window has laid it out.
        ASSERT_TRUE(QTest::qWaitFor([&] { return timeline().segmentRect(3).width() > 50; }, 2000));
    }
    PreviewPart& part() { return window->previewPart(); }
    PreviewPlayer& player() { return part().player(); }
    SessionTimelineView& timeline() { return *window->compilerPart().timeline(); }
    // The segment number in the session's state at the player's current position.
    int segmentPlaying() { return player().session()->stateAt(player().position()).play.segment; }
    std::vector<float> pullLeft(int frames) { return test::pullLeft(player().source(), frames); }
    // Saves a picture of the window when QUORVEL_SCREENSHOT_DIR names a folder, for looking at.
    void picture(const QString& name) {
        if (!qEnvironmentVariableIsSet("QUORVEL_SCREENSHOT_DIR")) return;
        window->grab().save(qEnvironmentVariable("QUORVEL_SCREENSHOT_DIR") + "/" + name + ".png");
    }
};

} // namespace

TEST_F(PreviewWindowTest, PlayingMovesTheCursorOverTheTimelineAndTheLightViewFollows) {
    startOnTones();
    const QImage still = timeline().grab().toImage();
    QSignalSpy cursor(&part(), &PreviewPart::cursorMoved);
    window->action("mnuPreviewPlay")->trigger();
    ASSERT_TRUE(find<QWidget>("previewPanel")->isVisible());
    EXPECT_EQ(NoAudioOutputText, find<QLabel>("previewSound")->text());
    // Waits until playback is past 0.6 s, long enough for several cursor signals.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player().position() > 0.6; }, 5000));
    EXPECT_EQ(PreviewPlayer::State::Playing, player().state());
    ASSERT_GE(cursor.size(), 3);
    // Each cursor position emitted is no earlier than the one before it.
    for (int i = 1; i < cursor.size(); ++i)
        EXPECT_GE(cursor[i][0].toDouble(), cursor[i - 1][0].toDouble());
    EXPECT_GT(cursor.last()[0].toDouble(), 0.5);
    EXPECT_NE(still, timeline().grab().toImage()); // the cursor is drawn
    EXPECT_TRUE(find<QLabel>("previewPosition")->text().startsWith("0:00:00."));
    // Three 2 s segments give a total of 0:00:06.0.
    EXPECT_TRUE(find<QLabel>("previewPosition")->text().endsWith("/ 0:00:06.0   Segment 1 of 3"));

    const LightView& light = part().panel().lightView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return light.shown().play.segment == 1; }, 2000));
    EXPECT_EQ(QString("Red 1.00 Hz square, 50 %"), light.channelText(0));
    picture("preview-playing");
}

TEST_F(PreviewWindowTest, AClickOnTheTimelineSeeksAndPauseSpeedAndStopDoWhatTheySay) {
    startOnTones();
    window->action("mnuPreviewPlay")->trigger();
    // A click on the middle of segment 3 moves playback there.
    QTest::mouseClick(&timeline(), Qt::LeftButton, {}, timeline().segmentRect(3).center());
    EXPECT_EQ(3, segmentPlaying());
    EXPECT_EQ(3, ctx.session.currentSegment); // the click still makes the segment current

    // The menu item and the panel's radio button show the same speed.
    window->action("mnuPreviewSpeed10")->trigger();
    EXPECT_EQ(10, player().speed());
    EXPECT_TRUE(find<QRadioButton>("previewSpeed10")->isChecked());
    find<QPushButton>("previewPause")->click();
    EXPECT_EQ(PreviewPlayer::State::Paused, player().state());
    const double paused = player().position();
    // While paused, the position does not move at all over 100 ms.
    QTest::qWait(100);
    EXPECT_DOUBLE_EQ(paused, player().position());

    // Stopped, the cursor goes and a click chooses where Play starts.
    QSignalSpy cursor(&part(), &PreviewPart::cursorMoved);
    window->action("mnuPreviewStop")->trigger();
    EXPECT_EQ(PreviewPlayer::State::Stopped, player().state());
    ASSERT_FALSE(cursor.isEmpty());
    // A negative cursor position removes the cursor from the timeline.
    EXPECT_LT(cursor.last()[0].toDouble(), 0);
    QTest::mouseClick(&timeline(), Qt::LeftButton, {}, timeline().segmentRect(2).center());
    EXPECT_EQ(PreviewPlayer::State::Stopped, player().state());
    // While stopped, a click only moves the start point, which the cursor reports.
    EXPECT_DOUBLE_EQ(player().position(), cursor.last()[0].toDouble());
    find<QPushButton>("previewPlay")->click();
    EXPECT_EQ(2, segmentPlaying());
}

TEST_F(PreviewWindowTest, AnEditWhilePlayingIsInTheNextBuffer) {
    startOnTones();
    window->action("mnuPreviewPlay")->trigger();
    // The player's current session, replaced when an edit reaches the preview.
    const auto before = player().session();
    // Before the edit, the first 4800 left frames are the 200 Hz tone.
    EXPECT_GT(test::toneAmplitude(pullLeft(4800), 0, 4800, 200, Rate), 0.9);
    // Sets both the start and end pitch of the left side to 300 Hz.
    for (const QString box : {"txtPitch_0", "txtPitch_2"}) { // the left side's start and end
        auto* pitch = find<QLineEdit>(box);
        ASSERT_NE(nullptr, pitch);
        pitch->setFocus();
        pitch->selectAll();
        QTest::keyClicks(pitch, "300");
    }
    find<QLineEdit>("txtPitch_1")->setFocus(); // leaving the box commits it
    // Waits for the player to take up the rebuilt session.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player().session() != before; }, 2000));
    const std::vector<float> after = pullLeft(4800);
    EXPECT_GT(test::toneAmplitude(after, 0, 4800, 300, Rate), 0.9);
    // After the edit the old 200 Hz tone is almost gone from the next buffer.
    EXPECT_LT(test::toneAmplitude(after, 0, 4800, 200, Rate), 0.05);
    EXPECT_EQ(PreviewPlayer::State::Playing, player().state());
}

TEST_F(PreviewWindowTest, ExportSoundWritesWhatRenderWrites) {
    startOnTones();
    host.fileAnswers.push_back(dir.file("tones.wav"));
    window->action("mnuExportSound")->trigger();
    ASSERT_EQ(1u, host.dialogs.size());
    // The file name chosen is what the dialog receives as its initial folder.
    EXPECT_EQ(dir.file("tones.wav"), host.dialogs[0].initialFolder);
    EXPECT_EQ(QString("wav"), host.dialogs[0].defaultExtension);
    EXPECT_TRUE(find<QWidget>("exportSoundPanel")->isVisible());
    // The export job is cleared once it has finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return part().exportJob() == nullptr; }, 20000));
    EXPECT_FALSE(find<QWidget>("exportSoundPanel")->isVisible());
    ASSERT_FALSE(host.statusTexts.empty());
    EXPECT_EQ("Sound exported to " + dir.file("tones.wav"), host.statusTexts.back().text);

    QProcess render;
    // Renders the same session with the command-line tool to compare against the export.
    render.start(QUORVEL_CLI, {"render", dir.file("tones.QVw"), "-o", dir.file("render.wav")});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(0, render.exitCode()) << render.readAllStandardError().toStdString();
    const QByteArray exported = dir.read("tones.wav");
    // A 44-byte WAV header plus six seconds of Rate frames at 4 bytes per frame.
    EXPECT_EQ(44 + 6 * Rate * 4, exported.size());
    EXPECT_TRUE(exported == dir.read("render.wav"));
}

TEST_F(PreviewWindowTest, ACancelledExportLeavesNoFileAndOtherNamesAreRefused) {
    startOnTones();
    // Hidden files are listed too, so no partial file can go unnoticed.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    host.fileAnswers.push_back(dir.file("tones.wav"));
    window->action("mnuExportSound")->trigger();
    ASSERT_NE(nullptr, part().exportJob());
    window->action("mnuCancelCmnd")->trigger(); // F2
    EXPECT_EQ(nullptr, part().exportJob());
    // After cancelling, the folder holds exactly the files it held before.
    EXPECT_EQ(before, QDir(dir.path()).entryList(QDir::Files | QDir::Hidden));
    EXPECT_EQ(QString("Export Sound cancelled: no file was written."),
              host.statusTexts.back().text);

    // A name that is not a sound file's, such as the session's own, is refused.
    host.fileAnswers.push_back(dir.file("tones.QVw"));
    window->action("mnuExportSound")->trigger();
    // Only a name ending in .wav is taken; no export job starts for any other.
    EXPECT_EQ(QStringList{"A sound file's name ends in .wav; nothing was written."},
              host.messageTexts());
    EXPECT_EQ(nullptr, part().exportJob());
}
