// Device control in the main window, against quorvel-sim on a pseudo-terminal: a run of the open
// session's segments, the mode selection panel, and the stored session's header in the header
// panel. QUORVEL_SCREENSHOT_DIR keeps a picture of each.

#include "SimProcess.h"
#include "UnitWindowFixture.h"
#include "app/MainWindow.h"
#include "control/StoredSession.h"
#include "platform/ScriptedHost.h"
#include "sim/UnitFlash.h"
#include "support/TempAppFolder.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#ifndef QUORVEL_SIM
// Without the simulator the file still reports one test, as skipped.
TEST(ControlWindow, NeedsTheSimulatedUnit) {
    GTEST_SKIP() << "quorvel-sim is not built";
}
#else

using namespace quorvel;

namespace {

const HeaderLines StoredHeader{"QV-0042",
                               "Evening calm",
                               "R. Example",
                               "12/1/2026",
                               "0:12:30.0",
                               "Slow alpha ramp with a long, "
                               "gentle fade of blue and white "
                               "light and soft sound."};

// A unit holding one session whose header is StoredHeader.
QString unitImage(const QString& folder) {
    // The image holds one stored session with StoredHeader; an empty path is returned if saving
    // fails.
    UnitFlash flash;
    test::storeSessionHeader(flash, StoredHeader);
    const QString path = folder + "/unit.bin";
    return flash.saveImage(path, nullptr) ? path : QString();
}

class ControlWindowTest : public test::UnitWindowFixture {
  protected:
    test::SimProcess sim{QUORVEL_SIM};

    // The simulator is started on that image before the window; the baud rate is set here and the
    // port is opened by the test itself.
    void SetUp() override {
        ASSERT_TRUE(sim.start({"--flash", unitImage(sim.dir.path())}));
        startOn(sim.link);
        link().setBaud("115200");
    }
};

} // namespace

TEST_F(ControlWindowTest, RunsSegmentsSetsTheModeAndShowsTheUnitsHeader) {
    ASSERT_TRUE(openPort());

    QTest::mouseClick(find<QPushButton>("cmdRunSeg"), Qt::LeftButton);
    // Exactly one run of segments must be counted as sent.
    EXPECT_TRUE(runUntil([&] { return ctx.control.segmentsSent == 1; }, 3000));
    window->action("mnuPause")->trigger();
    // The result of the wait is ignored; the next check fails if the report never came.
    runUntil([&] { return link().view().channelReportVisible; }, 3000);
    EXPECT_TRUE(link().view().channelReportText.contains("state ..."));
    // A short wait lets the window repaint before the picture is taken.
    QTest::qWait(50);
    picture(window.get(), "control-run");
    EXPECT_TRUE(host.messages.empty())
        << "after run " << host.messageTexts().join('|').toStdString();

    window->action("mnuSetMode")->trigger();
    auto* panel = find<QWidget>("fraSlctMod");
    ASSERT_TRUE(panel->isVisible());
    // The mode panel opens with option 1 chosen; option 4 is chosen, and pressing cmdSlctMod_0
    // must close the panel and remember mode 4.
    EXPECT_TRUE(find<QRadioButton>("optSlctMod_1")->isChecked());
    find<QRadioButton>("optSlctMod_4")->click();
    picture(window.get(), "control-mode");
    QTest::mouseClick(find<QPushButton>("cmdSlctMod_0"), Qt::LeftButton);
    EXPECT_TRUE(runUntil([&] { return !panel->isVisible(); }, 3000));
    EXPECT_EQ(ctx.control.rememberedMode, 4);
    EXPECT_TRUE(host.messages.empty())
        << "after mode " << host.messageTexts().join('|').toStdString();

    window->action("mnuGetSesHdr")->trigger();
    // While the header read from the unit is shown, its menu item stays disabled and the edit
    // button is hidden.
    runUntil([&] { return ctx.session.headerPanelVisible; }, 3000);
    EXPECT_EQ(ctx.session.headerLines, StoredHeader);
    EXPECT_FALSE(window->action("mnuGetSesHdr")->isEnabled());
    EXPECT_TRUE(find<QWidget>("fraSesHeader")->isVisible());
    EXPECT_FALSE(find<QWidget>("cmdEditHdr")->isVisible());
    EXPECT_EQ(find<QLineEdit>("txtSesHedr_5")->text(), StoredHeader[5]);
    QTest::qWait(50);
    picture(window.get(), "control-header");
    EXPECT_TRUE(host.messages.empty()) << host.messageTexts().join('|').toStdString();
}

#endif
