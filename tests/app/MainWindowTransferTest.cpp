// Uploading a session from the window to the simulated unit: the store panel, its choices and the
// progress panel as the user sees them.

#include "../transfer/TransferTestSupport.h"
#include "app/MainWindow.h"
#include "platform/ScriptedHost.h"
#include "session/HeaderFile.h"
#include "session/SegmentFile.h"
#include "support/TempAppFolder.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <set>

using namespace quorvel;

namespace {

class MainWindowTransferTest : public ::testing::Test {
  protected:
    test::TempAppFolder dir;
    test::TempAppFolder files;
    AppContext ctx{dir.folder()};
    ScriptedHost host;
    std::unique_ptr<MainWindow> window;
    std::function<void()> duringYield;

    void start() {
        host.onYield = [this] {
            QCoreApplication::processEvents();
            QThread::usleep(200);
            if (duringYield) duringYield();
        };
        window = std::make_unique<MainWindow>(ctx, &host);
        window->start();
        window->resize(1400, 900);
        window->show();
        ctx.portMap.point(4, PortMap::SimulatedUnitPath);
        ctx.settings.portNumber = 4;
        ctx.link.baud = "115200";
    }
    template <typename T> T* find(const QString& name) { return window->findChild<T*>(name); }
    bool waitFor(const std::function<bool()>& condition, int ms = 5000) {
        QElapsedTimer t;
        t.start();
        while (!condition()) {
            if (t.elapsed() > ms) return false;
            QTest::qWait(5);
        }
        return true;
    }
};

} // namespace

TEST_F(MainWindowTransferTest, UploadOfASessionShowsTheStorePanelAndTheProgressBarMoving) {
    start();
    const QString session = test::writeSessionOfSize(files, "evening", 6000);
    ASSERT_FALSE(session.isEmpty());
    window->action("mnuAccessCommPort")->trigger();
    ASSERT_TRUE(waitFor([&] { return ctx.link.unitVersion != 0 && ctx.link.queue.empty(); }));

    window->action("mnuUpLodSeshn")->trigger();
    auto* store = find<QGroupBox>("fraProgFLASH");
    ASSERT_TRUE(store->isVisible());
    EXPECT_EQ(store->title(), "Store Sessions in Quorvel");
    EXPECT_EQ(find<QPushButton>("cmdPF_0")->text(), "Append if possible");
    EXPECT_EQ(find<QPushButton>("cmdPF_1")->text(), "Overwrite Session Table");
    EXPECT_EQ(find<QPushButton>("cmdPF_2")->text(), "Cancel");
    EXPECT_TRUE(find<QCheckBox>("chkVerify")->isChecked());
    if (qEnvironmentVariableIsSet("QUORVEL_SHOTS"))
        window->grab().save(qEnvironmentVariable("QUORVEL_SHOTS") + "/store-panel.png");

    auto* bar = find<QProgressBar>("prgbUpload");
    auto* progress = find<QGroupBox>("fraUpload");
    std::set<int> seen;
    bool shot = false;
    duringYield = [&] {
        if (!progress->isVisible()) return;
        seen.insert(bar->value());
        if (!shot && bar->value() >= 40 && qEnvironmentVariableIsSet("QUORVEL_SHOTS")) {
            shot = true;
            window->grab().save(qEnvironmentVariable("QUORVEL_SHOTS") + "/progress-panel.png");
        }
    };
    host.fileAnswers = {session};
    QTest::mouseClick(find<QPushButton>("cmdPF_0"), Qt::LeftButton);
    duringYield = nullptr;

    EXPECT_FALSE(store->isVisible());
    EXPECT_FALSE(progress->isVisible());
    EXPECT_GE(std::count_if(seen.begin(), seen.end(), [](int v) { return v > 0 && v < 100; }), 3);
    ASSERT_FALSE(host.statusTexts.empty());
    EXPECT_EQ(host.statusTexts.back().text, "1 session stored in the Quorvel unit and verified.");
    EXPECT_EQ(ctx.link.view.sessionInfo[0], "0"); // as read before the upload
}

// The user's whole path: a session with its header is stored in the unit, and "Get Session
// Header" shows that header in the header panel.
TEST_F(MainWindowTransferTest, AStoredSessionsHeaderComesBackFromTheUnit) {
    start();
    SegmentRecord r = defaultSegment('.', true);
    files.write("walk.QVw", encodeSegmentFile({r}));
    files.write("walk.QVh", encodeHeader({"SES7", "Evening walk", "Ann", "", "0:00:10.0", ""}));
    window->action("mnuAccessCommPort")->trigger();
    ASSERT_TRUE(waitFor([&] { return ctx.link.unitVersion != 0 && ctx.link.queue.empty(); }));
    window->action("mnuUpLodSeshn")->trigger();
    host.answers = {Answer::Yes, Answer::No}; // erase the unit's sessions; no archive of them
    host.fileAnswers = {files.file("walk.QVw")};
    QTest::mouseClick(find<QPushButton>("cmdPF_1"), Qt::LeftButton);
    ASSERT_FALSE(host.statusTexts.empty());
    EXPECT_TRUE(host.statusTexts.back().text.startsWith("1 session stored"))
        << host.statusTexts.back().text.toStdString();

    window->action("mnuGetSesHdr")->trigger();
    ASSERT_TRUE(
        waitFor([&] { return ctx.session.headerFromUnit && ctx.session.headerPanelVisible; }));
    EXPECT_EQ(ctx.session.headerLines[0], "SES7");
    EXPECT_EQ(ctx.session.headerLines[1], "Evening walk");
    EXPECT_EQ(ctx.session.headerLines[2], "Ann");
    EXPECT_TRUE(find<QWidget>("fraSesHeader")->isVisible());
    if (qEnvironmentVariableIsSet("QUORVEL_SHOTS"))
        window->grab().save(qEnvironmentVariable("QUORVEL_SHOTS") + "/unit-header.png");
}
