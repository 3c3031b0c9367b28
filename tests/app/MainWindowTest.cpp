/*
 * Checks the main window as a user meets it: the scratch session and default settings at start,
 * menu items governed by the settings file, the header panel, open, edit and save through the
 * menus, closing with and without changes, a session named on the command line, the simulated unit
 * on a port and the port map. Each test works in the fixture's folder, and most call start()
 * before anything else; two write a file there first so the window reads it as it starts. The
 * scripted host answers dialogs from queued answers and file names and records the messages and
 * the environment the window asks for.
 */
#include "MainWindowFixture.h"
#include "link/Link.h"
#include "link/ui/LinkPart.h"
#include "session/SessionFiles.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

class MainWindowTest : public test::MainWindowFixture {
  protected:
    // The startup log written to the folder, one entry per line.
    QStringList logLines() { return QString(dir.read("StartUpLog.QVL")).split('\n'); }
};

} // namespace

TEST_F(MainWindowTest, StartsOnAScratchSessionWithDefaultSettings) {
    start();
    // The [*] marks where the title shows the unsaved mark once the window is flagged as modified.
    EXPECT_EQ(QString("Quorvel : Editing ... scratch.QVw[*]"), window->windowTitle());
    EXPECT_FALSE(window->isWindowModified());
    // With no session given, the working file holds just one default record.
    EXPECT_EQ(encodeRecord(defaultSegment('.', true)), dir.read("temp.QVq"));
    // A freshly written settings file has 47 lines once the trailing newline is trimmed.
    EXPECT_EQ(47, QString(dir.read("Quorvel.In3")).trimmed().split('\n').size());
    const QStringList log = logLines();
    EXPECT_TRUE(log[0].startsWith("Startup Log created "));
    EXPECT_TRUE(log[1].endsWith("    Using . as decimal separator."));
    EXPECT_TRUE(host.messages.empty());

    // At the default level the maintenance items stay hidden while the ordinary file and port
    // items show.
    EXPECT_TRUE(window->action("mnuOpen")->isEnabled());
    EXPECT_TRUE(window->action("mnuSave")->isVisible());
    EXPECT_FALSE(window->action("mnuConvS19")->isVisible());
    EXPECT_FALSE(window->action("mnuViewSegData")->isVisible());
    EXPECT_TRUE(window->action("mnuSetCommPort")->isVisible());
}

TEST_F(MainWindowTest, LockedDeveloperLevelFromTheSettingsFileShowsMaintenanceItems) {
    QStringList lines = QString(settingsToText(Settings::defaults(dir.path()))).split('\n');
    lines[8] = "\"True\"";
    lines[9] = "\"Y ess\"";
    lines[10] = "\"Yeas\"";
    lines[11] = "\"Nix Nobly\"";
    dir.write("Quorvel.In3", lines.join('\n').toLatin1());
    start();
    EXPECT_TRUE(window->action("mnuConvS19")->isVisible());
    EXPECT_TRUE(window->action("mnuViewSegData")->isVisible());
    EXPECT_TRUE(ctx.session.fineFrequency);
    EXPECT_FLOAT_EQ(0.002f, ctx.session.minFrequency);
}

TEST_F(MainWindowTest, HeaderPanelEditsAndShortcuts) {
    start();
    // The user name the Shift+click below fills into the author box.
    host.env["USERNAME"] = "ann";
    QTest::mouseClick(find<QPushButton>("cmdEditHdr"), Qt::LeftButton);
    ASSERT_TRUE(find<QWidget>("fraSesHeader")->isVisibleTo(window.get()));
    auto* title = find<QLineEdit>("txtSesHedr_1");
    QTest::keyClicks(title, "  Walk ");
    // The size label counts the text without its surrounding spaces: "  Walk " counts 4, and
    // adding "ann" gives 7.
    EXPECT_EQ(QString("4"), find<QLabel>("lblSize")->text());
    QTest::mouseClick(find<QLineEdit>("txtSesHedr_2"), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(QString("ann"), find<QLineEdit>("txtSesHedr_2")->text());
    EXPECT_EQ(QString("7"), find<QLabel>("lblSize")->text());
    QTest::mouseClick(find<QPushButton>("cmdSesHedr"), Qt::LeftButton);
    EXPECT_FALSE(find<QWidget>("fraSesHeader")->isVisibleTo(window.get()));
    // The header keeps the spaces exactly as typed; only the size count ignores them.
    EXPECT_EQ(QString("  Walk "), ctx.session.savedHeader[1]);
    EXPECT_EQ(QString("ann"), ctx.session.savedHeader[2]);
}

TEST_F(MainWindowTest, OpenEditInTheGridAndSaveThroughTheMenus) {
    start();
    SegmentRecord r = defaultSegment('.', true);
    r.frequency[0] = 5;
    dir.write("walk.QVw", encodeRecord(r));
    // Answers the Open dialog with the file just written.
    host.fileAnswers.push_back(dir.file("walk.QVw"));
    window->action("mnuOpen")->trigger();
    EXPECT_EQ(QString("Quorvel : Editing ... walk.QVw[*]"), window->windowTitle());
    auto* amplitude = find<QLineEdit>("txtAmplitude_1");
    ASSERT_NE(nullptr, amplitude);
    // A default record's amplitude shows as 255 in this box.
    EXPECT_EQ(QString("255"), amplitude->text());
    amplitude->setFocus();
    amplitude->selectAll();
    QTest::keyClicks(amplitude, "77");
    window->action("mnuSave")->trigger(); // commits the pending edit first
    // Saving also writes an empty header file beside the session.
    EXPECT_EQ(encodeHeader({}), dir.read("walk.QVh"));
    const SegmentRecord saved = decodeRecord(dir.read("walk.QVw"));
    EXPECT_EQ(77, saved.amplitude[1]);
    EXPECT_FLOAT_EQ(5, saved.frequency[0]);
    // One default record adds up to ten seconds of session time.
    EXPECT_EQ(QString("  0:00:10.0"), find<QLabel>("lblTotSesTime")->text());
}

TEST_F(MainWindowTest, ClosingSavesSettingsAndRemovesWorkingFiles) {
    start();
    window->move(40, 60);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(dir.exists("temp.QVq"));
    EXPECT_FALSE(dir.exists("ORG.QVq"));
    EXPECT_FALSE(dir.exists("temp.QVd"));
    const QStringList lines = QString(dir.read("Quorvel.In3")).split('\n');
    // The window was moved to x 40, y 60 pixels; at 15 twips per pixel the top is 900 and the left
    // 600.
    EXPECT_EQ(QString("900"), lines[1]); // top, in twips
    EXPECT_EQ(QString("600"), lines[2]);
}

TEST_F(MainWindowTest, ClosingAChangedSessionCanBeCancelled) {
    start();
    // Writing the working file directly makes the session count as changed, so closing asks
    // whether to save.
    auto r = *ctx.files.working().read(1);
    r.volume[0] = 3;
    ctx.files.working().write(1, r);
    host.answers = {Answer::Cancel};
    // Cancel keeps the window open, and the working file stays in place.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(QStringList{"Do you wish to save the scratch data as a session?"},
              host.messageTexts());
    EXPECT_TRUE(dir.exists("temp.QVq"));
}

// A cancelled quit must not stop later focus changes from writing typed values to the working
// file.
TEST_F(MainWindowTest, AfterACancelledQuitTypedValuesAreCommittedAgain) {
    start();
    auto r = *ctx.files.working().read(1);
    r.volume[0] = 3;
    ctx.files.working().write(1, r);
    host.answers = {Answer::Cancel};
    ASSERT_FALSE(window->close());

    auto* amplitude = find<QLineEdit>("txtAmplitude_1");
    amplitude->setFocus();
    amplitude->selectAll();
    QTest::keyClicks(amplitude, "12");
    find<QLineEdit>("txtAmplitude_2")->setFocus(); // leaving the box commits it
    EXPECT_EQ(12, ctx.files.working().read(1)->amplitude[1]);
}

TEST_F(MainWindowTest, ASessionNamedOnTheCommandLineIsOpened) {
    start();
    SegmentRecord second = defaultSegment('.', true);
    second.segmentNumber = 2;
    dir.write("walk.QVw", encodeSegmentFile({defaultSegment('.', true), second}));
    // Opens the file the same way a path given on the command line is opened.
    window->openFile(dir.file("walk.QVw"));
    EXPECT_EQ(QString("Quorvel : Editing ... walk.QVw[*]"), window->windowTitle())
        << host.messageTexts().join('|').toStdString();
    EXPECT_EQ(2, ctx.session.segmentCount);
}

TEST_F(MainWindowTest, SimulatedUnitChosenAsAPortGivesAGreenLinkAndTheUnitsVersions) {
    // The port map must exist before start so that port 1 already names the simulated unit.
    dir.write("Ports.map", "1=Simulated unit\n");
    start();
    ctx.settings.portNumber = 1;
    QElapsedTimer clock;
    clock.start();
    // The link measures time with the host's clock, the simulated unit with the real one.
    // Runs the window until the condition holds (or a generous limit passes).
    auto runUntil = [&](const std::function<bool()>& done, int limitMs) {
        const qint64 until = clock.elapsed() + limitMs;
        while (!done() && clock.elapsed() < until) {
            host.clock = clock.elapsed() / 1000.0f;
            QTest::qWait(10);
        }
    };
    const Link& link = window->linkPart().link();
    window->action("mnuAccessCommPort")->trigger();
    runUntil(
        [&] {
            // The link is ready once the About label has been filled and the indicator colour is
            // 0xFF00.
            return !find<QLabel>("lblAbout_2")->text().isEmpty() &&
                   link.view().indicatorColour == 0xFF00u;
        },
        20000);
    EXPECT_EQ(QString("Close COM Port"), window->action("mnuAccessCommPort")->text());
    // The simulated unit speaks 115200 baud; the link finds it by probing from 19200.
    EXPECT_EQ(QString("Port 1 115200"), find<QLabel>("lblPortStat")->text());
    EXPECT_EQ(0xFF00u, link.view().indicatorColour); // green
    window->action("mnuAbout")->trigger();
    QTest::qWait(50);
    // The About panel's first line begins with the operating system's name.
    EXPECT_TRUE(find<QLabel>("lblAbout_1")->text().startsWith("OS"))
        << find<QLabel>("lblAbout_1")->text().toStdString();
    EXPECT_FALSE(find<QLabel>("lblAbout_2")->text().isEmpty());
    if (qEnvironmentVariableIsSet("QUORVEL_SCREENSHOT"))
        window->grab().save(qEnvironmentVariable("QUORVEL_SCREENSHOT"));
}

TEST_F(MainWindowTest, AvailablePortsPointANumberAtADeviceOrTheSimulatedUnit) {
    start();
    auto* number = find<QSpinBox>("spnPointPort");
    // Port 3 is pointed at the simulated unit and port 5 at a device path; each choice is written
    // to the port map file.
    number->setValue(3);
    QTest::mouseClick(find<QPushButton>("cmdPointSimulated"), Qt::LeftButton);
    number->setValue(5);
    find<QLineEdit>("txtPointPath")->setText("/dev/pts/7");
    QTest::mouseClick(find<QPushButton>("cmdPointPort"), Qt::LeftButton);
    const QString map = dir.read("Ports.map");
    EXPECT_TRUE(map.contains("3=Simulated unit")) << map.toStdString();
    EXPECT_TRUE(map.contains("5=/dev/pts/7")) << map.toStdString();
    QTest::qWait(30);
    // The port buttons are numbered from 0, so port 5 is optPortNum_4.
    EXPECT_EQ(QString("COM5  /dev/pts/7"), find<QRadioButton>("optPortNum_4")->text());
}
