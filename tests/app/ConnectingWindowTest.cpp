// Connecting the unit in the main window: the Connect menu and the port panel's rows, the USB
// set-up findings after a port that would not open, the offer to connect a unit just plugged in
// (news from a hand-made event source, the unit on a pseudo-terminal), and the question before
// quitting while a command runs. QUORVEL_SCREENSHOT_DIR keeps a picture of each window.

#include "UnitWindowFixture.h"
#include "diagnostics/ui/UsbDriverWindow.h"
#include "link/BridgeArrivalOffer.h"
#include "sim/PtyUnitServer.h"
#include "support/FakeSystemTree.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextDocument>

using namespace quorvel;

namespace {

// A command that runs until it is cancelled.
class EndlessJob : public Job {
  protected:
    void begin() override {}
};

QString plainText(const QLabel* label) {
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

class ConnectingWindowTest : public test::UnitWindowFixture {
  protected:
    // A unit served on a pseudo-terminal at dir/unit, as a bridge's serial device would be.
    QString serveUnit() {
        QString error;
        EXPECT_TRUE(server.start(unitDir.filePath("unit"), &error)) << error.toStdString();
        return unitDir.filePath("unit");
    }
    std::vector<QString> questionsAsked(const QString& title) const {
        std::vector<QString> texts;
        for (const auto& m : host.messages)
            if (m.title == title) texts.push_back(m.text);
        return texts;
    }

    QTemporaryDir unitDir;
    SimulatedUnit unit;
    PtyUnitServer server{unit};
};

} // namespace

TEST_F(ConnectingWindowTest, TheConnectMenuOffersThePortPointedLastAndARowOpensItsPort) {
    startOn(PortMap::SimulatedUnitPath);
    find<QSpinBox>("spnPointPort")->setValue(3);
    QTest::mouseClick(find<QPushButton>("cmdPointSimulated"), Qt::LeftButton);
    EXPECT_EQ(ctx.settings.portNumber, 3);

    emit find<QLabel>("lblPortStat")->linkActivated("connect");
    auto* menu = find<QMenu>("connectMenu");
    ASSERT_TRUE(menu);
    auto* open = menu->findChild<QAction*>("actConnectOpen");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->text(), "Open port 3 (Simulated unit)");
    menu->close();

    // Examined, then a click on COM1's row opens COM1.
    window->action("mnuSetCommPort")->trigger();
    ASSERT_TRUE(runUntil([&] { return !link().view().portPanel.examining; }, 5000));
    find<QRadioButton>("optPortNum_0")->click();
    ASSERT_TRUE(runUntil([&] { return link().portOpen(); }, 5000));
    EXPECT_EQ(ctx.settings.portNumber, 1);
    EXPECT_FALSE(shown("fraSelctPort"));
}

TEST_F(ConnectingWindowTest, AMouseClickInTheConnectMenuOpensThePortOnceTheMenuHasGone) {
    startOn(PortMap::SimulatedUnitPath);
    ASSERT_FALSE(link().portOpen());
    emit find<QLabel>("lblPortStat")->linkActivated("connect");
    QPointer<QMenu> menu = find<QMenu>("connectMenu");
    ASSERT_TRUE(menu);
    ASSERT_TRUE(runUntil([&] { return menu->isVisible(); }));
    auto* open = menu->findChild<QAction*>("actConnectOpen");
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(open).center());
    ASSERT_TRUE(runUntil([&] { return link().portOpen(); }, 5000));
    EXPECT_TRUE(menu.isNull());
}

TEST_F(ConnectingWindowTest, APortThatWillNotOpenIsFollowedByTheUsbFindings) {
    // A TUSB3410 on the bus without its firmware: no serial device, so COM4 stands for nothing.
    test::FakeSystemTree tree;
    tree.plug({"0451", "3410", "1-2", {}, {}, {}, {}, 1});
    host.env["QUORVEL_SYSFS"] = tree.path("sys");
    host.env["QUORVEL_FIRMWARE"] = tree.path("lib/firmware");
    startOn("/dev/quorvel-test-none");
    ctx.settings.portNumber = 4;

    window->action("mnuAccessCommPort")->trigger();
    ASSERT_TRUE(runUntil([] { return QApplication::activeModalWidget() != nullptr; }, 3000));
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().text, "COM4 is not available.\nNo device is assigned to this "
                                         "port.\nPlease selet a new COM port.");
    auto* findings = qobject_cast<UsbDriverWindow*>(QApplication::activeModalWidget());
    ASSERT_TRUE(findings);
    const QString found = plainText(findings->findChild<QLabel*>("lblUSBfound"));
    const QString steps = plainText(findings->findChild<QLabel*>("lblUSBsteps"));
    EXPECT_TRUE(found.contains("TUSB3410 (USB 0451:3410) at USB bus position 1-2"))
        << found.toStdString();
    EXPECT_TRUE(found.contains("Serial device: none.")) << found.toStdString();
    EXPECT_TRUE(steps.contains("Put the firmware file ti_usb-v0451-p3410.fw (or ti_3410.fw) into " +
                               tree.path("lib/firmware")))
        << steps.toStdString();
    EXPECT_TRUE(findings->findChild<QPushButton*>("cmdUSBcheck")->isVisibleTo(findings));
    picture(findings, "usb-findings-after-open");

    // Asked again, the one window is brought up to date rather than a second one opened.
    window->action("mnuAccessCommPort")->trigger();
    EXPECT_EQ(window->findChildren<UsbDriverWindow*>().size(), 1);
    findings->close();
}

TEST_F(ConnectingWindowTest, AUnitPluggedInIsOfferedAndConnectedOnYes) {
    const QString device = serveUnit();
    startOn("/dev/quorvel-test-none");
    link().setBaud("115200");
    BridgeEventSource news;
    window->linkPart().watchBridgeEvents(&news);
    const auto event = bridgeEventFrom(
        {"add", "tty", device, {{"ID_VENDOR_ID", "10c4"}, {"ID_MODEL_ID", "82f9"}}, {}, {}});
    ASSERT_TRUE(event);

    host.answers.push_back(Answer::No);
    news.deliver(*event);
    EXPECT_EQ(questionsAsked(BridgeArrivalTitle),
              std::vector<QString>{"A Quorvel unit was plugged in (" + device +
                                   ").\nConnect to it now?"});
    EXPECT_FALSE(link().portOpen());

    news.deliver(*event); // Yes
    ASSERT_TRUE(runUntil([&] { return link().portOpen() && link().unitVersion() != 0; }, 5000));
    EXPECT_EQ(ctx.portMap.path(ctx.settings.portNumber), device);

    // With the port open nothing more is offered.
    news.deliver(*event);
    EXPECT_EQ(questionsAsked(BridgeArrivalTitle).size(), 2u);
}

TEST_F(ConnectingWindowTest, QuittingWhileACommandRunsIsAskedFirst) {
    startOn(PortMap::SimulatedUnitPath);
    EndlessJob job;
    ASSERT_TRUE(window->linkPart().slot().start(&job));
    const QString question = "A command is still running in the Quorvel unit.\nQuit anyway? The "
                             "command stops where it is.";

    window->close(); // No, the default
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, question);
    EXPECT_EQ(host.messages[0].buttons, Buttons::YesNoDefaultNo);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(job.running());

    host.answers.push_back(Answer::Yes);
    window->close();
    ASSERT_TRUE(runUntil([&] { return !window->isVisible(); }, 3000));
    EXPECT_FALSE(job.running());
}
