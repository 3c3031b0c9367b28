// Uploading a session from the window to the simulated unit: the store panel, its choices and the
// progress panel as the user sees them.

#include "../transfer/TransferTestSupport.h"
#include "UnitWindowFixture.h"
#include "link/UnitJobSlot.h"
#include "session/HeaderFile.h"
#include "session/SegmentFile.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <set>

using namespace quorvel;

namespace {

class MainWindowTransferTest : public test::UnitWindowFixture {
  protected:
    test::TempAppFolder files;

    void SetUp() override {
        startOn(PortMap::SimulatedUnitPath, {1400, 900});
        link().setBaud("115200");
    }
    // The command under way has ended (the unit's slot is free again).
    bool commandEnded() {
        return runUntil([this] { return !window->linkPart().slot().busy(); });
    }
};

} // namespace

TEST_F(MainWindowTransferTest, UploadOfASessionShowsTheStorePanelAndTheProgressBarMoving) {
    const QString session = test::writeSessionOfSize(files, "evening", 6000);
    ASSERT_FALSE(session.isEmpty());
    ASSERT_TRUE(openPort());

    window->action("mnuUpLodSeshn")->trigger();
    auto* store = find<QGroupBox>("fraProgFLASH");
    ASSERT_TRUE(runUntil([&] { return store->isVisible(); }));
    EXPECT_EQ(store->title(), "Store Sessions in Quorvel");
    EXPECT_EQ(find<QPushButton>("cmdPF_0")->text(), "Append if possible");
    EXPECT_EQ(find<QPushButton>("cmdPF_1")->text(), "Overwrite Session Table");
    EXPECT_EQ(find<QPushButton>("cmdPF_2")->text(), "Cancel");
    EXPECT_TRUE(find<QCheckBox>("chkVerify")->isChecked());
    picture(window.get(), "store-panel");

    auto* bar = find<QProgressBar>("prgbUpload");
    auto* progress = find<QGroupBox>("fraUpload");
    std::set<int> seen;
    bool shot = false;
    host.fileAnswers = {session};
    QTest::mouseClick(find<QPushButton>("cmdPF_0"), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] {
        if (progress->isVisible()) {
            seen.insert(bar->value());
            if (!shot && bar->value() >= 40) {
                shot = true;
                picture(window.get(), "progress-panel");
            }
        }
        return !window->linkPart().slot().busy();
    }));

    EXPECT_FALSE(store->isVisible());
    EXPECT_FALSE(progress->isVisible());
    EXPECT_GE(std::count_if(seen.begin(), seen.end(), [](int v) { return v > 0 && v < 100; }), 3);
    ASSERT_FALSE(host.statusTexts.empty());
    EXPECT_EQ(host.statusTexts.back().text, "1 session stored in the Quorvel unit and verified.");
    EXPECT_EQ(find<QLabel>("lblSesInfo_0")->text(), "0"); // as read before the upload
}

// An overwrite on an empty unit cancelled half-way: the panel comes back with the figures the
// unit now gives, not those of the upload that did not happen.
TEST_F(MainWindowTransferTest, ACancelledOverwriteOnAnEmptyUnitShowsTheEmptyUnitsFigures) {
    const QString session = test::writeSessionOfSize(files, "long", 6000);
    ASSERT_FALSE(session.isEmpty());
    ASSERT_TRUE(openPort());
    QAction* program = window->action("mnuProgXF");
    ASSERT_TRUE(program);
    EXPECT_EQ(program->text(), "Program X-FLASH");
    program->trigger();
    ASSERT_TRUE(runUntil([&] { return shown("fraProgFLASH"); }));
    auto figures = [&] {
        return QStringList{find<QLabel>("lblSesInfo_0")->text(),
                           find<QLabel>("lblSesInfo_1")->text(),
                           find<QLabel>("lblSesInfo_2")->text()};
    };
    const QStringList empty{"0", "0x6C00", "32768"};
    EXPECT_EQ(figures(), empty);

    host.fileAnswers = {session};
    QTest::mouseClick(find<QPushButton>("cmdPF_1"), Qt::LeftButton);
    auto* bar = find<QProgressBar>("prgbUpload");
    ASSERT_TRUE(runUntil([&] { return bar->isVisible() && bar->value() >= 20; }));
    window->action("mnuCancelCmnd")->trigger();
    ASSERT_TRUE(runUntil([&] {
        return !window->linkPart().slot().busy() && shown("fraProgFLASH") &&
               !find<QLabel>("lblSesInfo_0")->text().isEmpty();
    }));
    EXPECT_EQ(figures(), empty);
    EXPECT_TRUE(find<QPushButton>("cmdPF_0")->isEnabled());
    picture(window.get(), "store-panel-after-cancel");
}

// The user's whole path: a session with its header is stored in the unit, and "Get Session
// Header" shows that header in the header panel.
TEST_F(MainWindowTransferTest, AStoredSessionsHeaderComesBackFromTheUnit) {
    SegmentRecord r = defaultSegment('.', true);
    files.write("walk.QVw", encodeSegmentFile({r}));
    files.write("walk.QVh", encodeHeader({"SES7", "Evening walk", "Ann", "", "0:00:10.0", ""}));
    ASSERT_TRUE(openPort());
    window->action("mnuUpLodSeshn")->trigger();
    ASSERT_TRUE(runUntil([&] { return shown("fraProgFLASH"); }));
    host.answers = {Answer::Yes, Answer::No}; // erase the unit's sessions; no archive of them
    host.fileAnswers = {files.file("walk.QVw")};
    QTest::mouseClick(find<QPushButton>("cmdPF_1"), Qt::LeftButton);
    ASSERT_TRUE(commandEnded());
    ASSERT_FALSE(host.statusTexts.empty());
    EXPECT_TRUE(host.statusTexts.back().text.startsWith("1 session stored"))
        << host.statusTexts.back().text.toStdString();

    window->action("mnuGetSesHdr")->trigger();
    ASSERT_TRUE(
        runUntil([&] { return ctx.session.headerFromUnit && ctx.session.headerPanelVisible; }));
    EXPECT_EQ(ctx.session.headerLines[0], "SES7");
    EXPECT_EQ(ctx.session.headerLines[1], "Evening walk");
    EXPECT_EQ(ctx.session.headerLines[2], "Ann");
    EXPECT_TRUE(find<QWidget>("fraSesHeader")->isVisible());
    picture(window.get(), "unit-header");
}
