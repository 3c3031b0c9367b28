// The codec, audio-strobe and biofeedback panels in the running main window, against the built-in
// simulated unit (core 1500) and a simulated unit with core 1105 on a pseudo-terminal. With
// QUORVEL_SCREENSHOT_DIR set, each panel and window is saved there as a picture.

#include "UnitWindowFixture.h"
#include "app/MainWindow.h"
#include "link/SimProcess.h"
#include "platform/ScriptedHost.h"
#include "support/TempAppFolder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace quorvel;

namespace {

// Drives the audio panels through the window's menu actions and saves pictures of them.
class AudioWindowTest : public test::UnitWindowFixture {
  protected:
    // Opens COM1, pointed at `device`, and waits for the unit's version and settings.
    void startWith(const QString& device) {
        startOn(device, {1400, 900});
        ASSERT_TRUE(openPort());
    }
    // Checks that the dialog an action opened is visible and modal, pictures it, then rejects it
    // so the next step starts with no dialog open.
    void pictureOfDialog(const QString& objectName, const QString& name) {
        QDialog* d = find<QDialog>(objectName);
        ASSERT_NE(d, nullptr) << objectName.toStdString();
        ASSERT_TRUE(d->isVisible());
        EXPECT_TRUE(d->isModal());
        picture(d, name);
        d->reject();
    }
    void biofeedbackWindows(const QString& core) {
        // Each dialog is dismissed before the next action is triggered.
        window->action("mnuSetFlickr")->trigger();
        pictureOfDialog("formBFSetup", "lumaflare-setup-" + core);
        window->action("mnuMakeBFseg")->trigger();
        pictureOfDialog("frmBioSeg", "bio-segment-" + core);
    }
};

} // namespace

TEST_F(AudioWindowTest, Core1500) {
    startWith("Simulated unit");
    ASSERT_EQ(link().unitVersion(), 1500);
    // sent is overwritten on each answered message, so the wait below sees the newest message.
    std::optional<MessageRecord> sent;
    QObject::connect(&link(), &Link::answered,
                     [&](Ticket, const MessageRecord& m, const UnitReply&) { sent = m; });

    // On core 1500 the codec command shows fraDAC32 alone, replacing the editor's sound rows.
    window->action("mnuAdjCodec")->trigger();
    ASSERT_TRUE(shown("fraDAC32"));
    EXPECT_FALSE(shown("fraSndComm"));
    EXPECT_FALSE(shown("fraSound"));
    EXPECT_EQ(find<QComboBox>("cmboAdjDAC32")->currentText(), "48000");
    // The slider change goes out as a message; the wait ends once the link has answered one with
    // code 0x32, and its fifth data byte is then checked.
    find<QSlider>("sldAdjDAC32_4")->setValue(30);
    ASSERT_TRUE(runUntil([&] { return sent && sent->code() == 0x32; }));
    EXPECT_EQ(sent->data[4], 43);
    picture(window.get(), "dac32-1500");
    // The sync column's caption stands clear of its first box.
    const auto placed = [this](QWidget* w) {
        // Maps a widget's rectangle into window coordinates, so widgets with different parents can
        // be compared.
        return QRect(w->mapTo(window.get(), QPoint()), w->size());
    };
    EXPECT_FALSE(
        placed(find<QLabel>("lblAdjDAC32_7")).intersects(placed(find<QCheckBox>("chkLRsync_0"))));
    EXPECT_EQ(find<QLabel>("lblCodecPage")->text(),
              "The codec is on page 0 (register 0 selects the page)");

    // Escape closes the panel as it closes the others, and the editor gets its rows back.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(shown("fraDAC32"));
    EXPECT_TRUE(shown("fraSound"));
    window->action("mnuAdjCodec")->trigger();
    ASSERT_TRUE(shown("fraDAC32"));
    // Pressing this button also closes the panel and gives the editor its sound rows back.
    QTest::mousePress(find<QPushButton>("cmndDAC32_1"), Qt::LeftButton);
    EXPECT_FALSE(shown("fraDAC32"));
    EXPECT_TRUE(shown("fraSound"));

    window->action("mnuAdjAS")->trigger();
    ASSERT_TRUE(shown("fraAS_Bal"));
    // The result of the wait is ignored; the next line reports a timeout as a failed expectation
    // showing the actual maximum.
    runUntil([this] { return find<QSlider>("sldrASgain_0")->maximum() == 60; }, 2000);
    EXPECT_EQ(find<QSlider>("sldrASgain_0")->maximum(), 60);
    picture(window.get(), "tonaflicker-1500");
    // A second trigger of the same action closes the panel.
    window->action("mnuAdjAS")->trigger();
    EXPECT_FALSE(shown("fraAS_Bal"));

    biofeedbackWindows("1500");
    // No message box may have appeared; on failure their texts are printed, joined by "|".
    EXPECT_TRUE(host.messages.empty()) << host.messageTexts().join("|").toStdString();
}

#ifdef QUORVEL_SIM
// Compiled only when QUORVEL_SIM names the simulator, which is started with core 1105 and served
// on a pseudo-terminal.
TEST_F(AudioWindowTest, Core1105) {
    test::SimProcess sim(QUORVEL_SIM);
    ASSERT_TRUE(sim.start({"--core", "1105"}));
    startWith(sim.link);
    ASSERT_EQ(link().unitVersion(), 1105);

    window->action("mnuAdjCodec")->trigger();
    // Core 1105 gets fraSndComm instead of fraDAC32, and the sound rows stay shown beside it.
    ASSERT_TRUE(shown("fraSndComm"));
    EXPECT_FALSE(shown("fraDAC32"));
    EXPECT_TRUE(shown("fraSound"));
    QTest::mouseClick(find<QPushButton>("cmdSendAll"), Qt::LeftButton);
    picture(window.get(), "classic-codec-1105");
    QTest::mouseClick(find<QPushButton>("cmdCloseSnd"), Qt::LeftButton);
    EXPECT_FALSE(shown("fraSndComm"));

    window->action("mnuAdjAS")->trigger();
    ASSERT_TRUE(shown("fraAS_Bal"));
    // Here the gain slider runs from -4 to 3, against a maximum of 60 on core 1500.
    EXPECT_EQ(find<QSlider>("sldrASgain_1")->minimum(), -4);
    EXPECT_EQ(find<QSlider>("sldrASgain_1")->maximum(), 3);
    picture(window.get(), "tonaflicker-1105");
    QTest::mouseClick(find<QPushButton>("cmdAS_bal_2"), Qt::LeftButton);
    EXPECT_FALSE(shown("fraAS_Bal"));

    biofeedbackWindows("1105");
    EXPECT_TRUE(host.messages.empty()) << host.messageTexts().join("|").toStdString();
}
#endif
