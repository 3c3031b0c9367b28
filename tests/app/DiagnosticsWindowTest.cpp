// The diagnostics in the main window: the keyword box and the menu levels it reveals, locks and
// restores through a restart, the white channel's item, the session ID panel against the
// simulated unit, "Make ID raw file", "Run Code Snip" and the USB driver window.
// QUORVEL_SCREENSHOT_DIR keeps a picture of each panel.

#include "../link/RealClockHost.h"
#include "app/MainWindow.h"
#include "session/Settings.h"
#include "support/TempAppFolder.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStorageInfo>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

const QStringList EnhancedItems{"mnuDASheader", "mnuAdjCodec", "mnuViewSegData"};
const QStringList DeveloperItems{"mnuCompile",   "mnuConvS19",    "mnuViewUSB", "mnuRumSnip",
                                 "mnuDownload",  "mnuUploadGB60", "mnuMakeINC", "mnuEnblWht",
                                 "mnuMakeBFseg", "mnuEnblReply",  "mnuSetMode", "mnuGetErrorData"};

class DiagnosticsWindowTest : public ::testing::Test {
  protected:
    test::TempAppFolder dir;
    std::unique_ptr<AppContext> ctx;
    test::RealClockHost host;
    std::unique_ptr<MainWindow> window;

    void SetUp() override {
        dir.write("Ports.map", "1=Simulated unit\n");
        startWindow();
    }
    void startWindow() {
        ctx = std::make_unique<AppContext>(dir.folder());
        window = std::make_unique<MainWindow>(*ctx, &host);
        window->start();
        window->resize(1500, 900);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) ADD_FAILURE() << "the window is not active";
        ctx->settings.portNumber = 1;
        QTest::qWait(30); // a few timer ticks: the views follow what start-up restored
    }
    // Closes the window as the user does (the settings file is written) and starts it again.
    void restart() {
        ASSERT_TRUE(window->close());
        window.reset();
        startWindow();
    }
    template <typename T = QWidget> T* find(const QString& name) {
        return window->findChild<T*>(name);
    }
    void type(const QString& keys) { QTest::keyClicks(find<QLineEdit>("txtEnhance"), keys); }
    bool shown(const QStringList& items) {
        for (const QString& name : items)
            if (!window->action(name)->isVisible()) return false;
        return true;
    }
    bool hidden(const QStringList& items) {
        for (const QString& name : items)
            if (window->action(name)->isVisible()) return false;
        return true;
    }
    QStringList markerLines() { return QString(dir.read("Quorvel.In3")).split('\n').mid(8, 4); }
    // Lets the link and the simulated unit run, on the real clock, until `done` holds.
    bool runUntil(const std::function<bool()>& done) { return QTest::qWaitFor(done); }
    void screenshot(const QString& name, QWidget* widget) {
        if (!qEnvironmentVariableIsSet("QUORVEL_SCREENSHOT_DIR")) return;
        widget->grab().save(qEnvironmentVariable("QUORVEL_SCREENSHOT_DIR") + "/" + name + ".png");
    }
};

} // namespace

TEST_F(DiagnosticsWindowTest, KeywordsRevealLockAndRestoreTheLevels) {
    EXPECT_TRUE(hidden(EnhancedItems + DeveloperItems));
    auto* box = find<QLineEdit>("txtEnhance");
    const QColor normal = box->palette().color(QPalette::Base);

    type("tjtlgexaeq"); // before the enhanced options: nothing
    EXPECT_TRUE(hidden(EnhancedItems + DeveloperItems));
    type("booster");
    EXPECT_TRUE(shown(EnhancedItems));
    EXPECT_TRUE(hidden(DeveloperItems));
    EXPECT_EQ(QString(), box->text()); // the box never keeps what was typed
    type("tjtlgexaeq");
    EXPECT_TRUE(shown(EnhancedItems + DeveloperItems));
    EXPECT_TRUE(find<QRadioButton>("optMem_0")->isVisibleTo(find<QWidget>("fraDLdata")));
    type("bolt");
    EXPECT_EQ(QColor(0xE0, 0xE0, 0xE0), box->palette().color(QPalette::Base));
    EXPECT_EQ(QString("Enhanced options are LOCKED."), host.statusTexts.back().text);
    screenshot("keyword-box", find<QWidget>("fraEnhance"));

    restart();
    EXPECT_EQ(markerLines(), (QStringList{"\"True\"", "\"Y ess\"", "\"Yeas\"", "\"Nix Nobly\""}));
    EXPECT_TRUE(shown(EnhancedItems + DeveloperItems));
    EXPECT_TRUE(find<QRadioButton>("optMem_0")->isVisibleTo(find<QWidget>("fraDLdata")));
    EXPECT_TRUE(ctx->session.fineFrequency);
    EXPECT_EQ(QColor(0xE0, 0xE0, 0xE0),
              find<QLineEdit>("txtEnhance")->palette().color(QPalette::Base));

    type("drops");
    EXPECT_TRUE(hidden(EnhancedItems + DeveloperItems));
    EXPECT_FALSE(find<QRadioButton>("optMem_0")->isVisibleTo(find<QWidget>("fraDLdata")));
    EXPECT_EQ(normal, find<QLineEdit>("txtEnhance")->palette().color(QPalette::Base));
    restart();
    EXPECT_EQ(markerLines(), (QStringList{"\"False\"", "\"False\"", "\"False\"", "\"False\""}));
    EXPECT_TRUE(hidden(EnhancedItems + DeveloperItems));
}

TEST_F(DiagnosticsWindowTest, ShiftBetweenCapitalsKeepsTheKeywordAndAnyOtherKeyStartsAfresh) {
    auto* box = find<QLineEdit>("txtEnhance");
    // "BOOSTER" typed with Shift: the box sees Shift let go after the capitals.
    for (const char c : QByteArray("BOOST")) {
        QTest::keyClick(box, Qt::Key(c), Qt::ShiftModifier);
        QTest::keyRelease(box, Qt::Key_Shift);
    }
    QTest::keyClick(box, Qt::Key_Left); // a key of no keyword: the keyword starts again
    type("er");
    EXPECT_TRUE(hidden(EnhancedItems));
    QTest::keyClick(box, Qt::Key_Left); // "ER" is no keyword's start either: empty again
    type("BOO");
    QTest::keyRelease(box, Qt::Key_Shift);
    type("STER");
    EXPECT_TRUE(shown(EnhancedItems));
}

TEST_F(DiagnosticsWindowTest, TheLockKeepsOnlyTheEnhancedLevelWhenThatIsAllThereWas) {
    type("boosterbolt");
    restart();
    EXPECT_EQ(markerLines(), (QStringList{"\"True\"", "\"Y ess\"", "\"Yeas\"", "\"False\""}));
    EXPECT_TRUE(shown(EnhancedItems));
    EXPECT_TRUE(hidden(DeveloperItems));
    // Without the lock nothing is kept.
    type("drops");
    type("booster");
    restart();
    EXPECT_TRUE(hidden(EnhancedItems));
}

TEST_F(DiagnosticsWindowTest, KeywordsComeFromTheKeywordFile) {
    dir.write("Keywords.cfg", "enhance=OPEN7\n");
    restart();
    type("booster");
    EXPECT_TRUE(hidden(EnhancedItems));
    type("-open7"); // a character of no keyword starts the buffer afresh
    EXPECT_TRUE(shown(EnhancedItems));
}

TEST_F(DiagnosticsWindowTest, TheWhiteChannelsControlsFollowItsItemAndTheKeywords) {
    type("boostertjtlgexaeq");
    QAction* white = window->action("mnuEnblWht");
    auto* frame = find<QWidget>("fraLEDctrl_3");
    ASSERT_TRUE(frame);
    EXPECT_TRUE(white->isChecked());
    EXPECT_TRUE(frame->isVisible());
    white->trigger();
    EXPECT_FALSE(ctx->session.whiteEnabled);
    EXPECT_FALSE(frame->isVisible());
    type("veiled");
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(white->isChecked());
    type("drops");
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(white->isChecked());
}

TEST_F(DiagnosticsWindowTest, TheIdPanelSendsTheIdToTheUnit) {
    type("booster");
    window->action("mnuDASheader")->trigger();
    auto* panel = find<QWidget>("fraDAS");
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(QString("DAS header generator"), panel->property("title").toString());
    auto* send = find<QPushButton>("cmdDAS_0");
    EXPECT_EQ(QString("Send"), send->text());
    auto* idBox = find<QLineEdit>("txtDAS_0");
    EXPECT_TRUE(idBox->hasFocus());
    QTest::keyClicks(idBox, "SES200");
    screenshot("id-panel", panel);
    screenshot("window-with-id-panel", window.get());
    host.answers.push_back(Answer::Ok);  // use session 0
    host.answers.push_back(Answer::Yes); // open the port
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_EQ(host.messageTexts(),
              (QStringList{"Session number not in range of 0 - 127.\nValue will be changed to '0'.",
                           "The serial port is not open.\nDo you want to open it?"}));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(QString("SES0"), idBox->text());
    ASSERT_TRUE(runUntil([&] {
        for (const auto& s : host.statusTexts)
            if (s.text == "Quorvel successfully processed DAS message.") return true;
        return false;
    }));

    // Cancel only hides the panel.
    window->action("mnuDASheader")->trigger();
    QTest::mouseClick(find<QPushButton>("cmdDAS_1"), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(DiagnosticsWindowTest, MakeIdRawFileFromTheHeaderPanel) {
    QTest::mouseClick(find<QPushButton>("cmdEditHdr"), Qt::LeftButton);
    auto* make = find<QPushButton>("cmdMakRawFile");
    ASSERT_TRUE(make->isVisible());
    EXPECT_FALSE(make->isEnabled()); // no ID yet
    QTest::keyClicks(find<QLineEdit>("txtSesHedr_0"), "../QV-0042");
    EXPECT_TRUE(make->isEnabled());
    screenshot("header-panel", find<QWidget>("fraSesHeader"));
    QTest::mouseClick(make, Qt::LeftButton);
    EXPECT_TRUE(dir.exists("x_.._QV-0042_x.raw"));
    ASSERT_EQ(1, host.messageTexts().size());
    EXPECT_TRUE(
        host.messageTexts()[0].startsWith("The file 'x_.._QV-0042_x.raw' was successfully"));
    EXPECT_FALSE(find<QWidget>("fraDAS")->isVisible());
}

TEST_F(DiagnosticsWindowTest, RunCodeSnipListsTheMountedFileSystems) {
    type("boostertjtlgexaeq");
    window->action("mnuRumSnip")->trigger();
    ASSERT_EQ(1, host.messageTexts().size());
    EXPECT_TRUE(host.messageTexts()[0].split('\n').contains(
        "/ - " + QString::fromUtf8(QStorageInfo::root().fileSystemType())));
}

TEST_F(DiagnosticsWindowTest, TheUsbDriverWindowSaysWhatIsMissingAndCloses) {
    QAction* install = window->action("mnuInstallUSB");
    EXPECT_EQ(QString("Manually install USB drivers"), install->text());
    install->setVisible(true); // as after a port that would not open
    EXPECT_TRUE(install->isEnabled());
    for (int button = 0; button < 2; ++button) {
        install->trigger();
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->objectName(), "frmUSBdriver");
        EXPECT_EQ(dialog->windowTitle(), "USB Driver Installation");
        EXPECT_TRUE(dialog->findChild<QLabel*>("lblUSBfound")->text().contains("Bridge driver"));
        EXPECT_FALSE(dialog->findChild<QLabel*>("lblUSBsteps")->text().isEmpty());
        // It looks again when asked (a driver loaded or a cable plugged in meanwhile).
        EXPECT_TRUE(dialog->findChild<QPushButton*>("cmdUSBcheck")->isVisibleTo(dialog));
        if (button == 0) screenshot("usb-driver", dialog);
        auto* b = dialog->findChild<QPushButton*>(QString("cmndUSB_%1").arg(button));
        EXPECT_EQ(b->text(), button == 0 ? "No" : "Yes");
        b->click();
        EXPECT_TRUE(runUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    }
}

// The running editor's own host: what a keyword does to the level is said in the window's status
// bar, and stays there while the link goes on ticking.
TEST(DiagnosticsStatusBar, EveryLevelChangeIsSaidInTheStatusBar) {
    test::TempAppFolder dir;
    AppContext ctx(dir.folder());
    MainWindow window(ctx);
    window.start();
    window.show();
    auto* box = window.findChild<QLineEdit*>("txtEnhance");
    const struct {
        const char* keyword;
        const char* said;
    } steps[] = {
        {"booster", "Enhanced options are active."},
        {"tjtlgexaeq", "Vorezi Ruza mode is active."},
        {"bolt", "Enhanced options are LOCKED."},
        {"drops", "Enhanced options are NOT active."},
    };
    for (const auto& step : steps) {
        QTest::keyClicks(box, step.keyword);
        QTest::qWait(500);
        EXPECT_EQ(QString(step.said), window.statusBar()->currentMessage()) << step.keyword;
    }
}
