// The firmware tools in the main window against the simulated unit, in real time: "Update
// Quorvel OS" with its transfer panel, the memory read-out panel and "Upload memory from GB60".

#include "UnitWindowFixture.h"
#include "app/MainWindow.h"
#include "firmware/MemoryDumpJob.h"
#include "firmware/S19Conversion.h"
#include "firmware/ui/FirmwarePart.h"
#include "link/UnitJobSlot.h"
#include "platform/ScriptedHost.h"
#include "support/S19Fixture.h"
#include "support/TempAppFolder.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

class FirmwareWindowTest : public test::UnitWindowFixture {
  protected:
    // Each test starts the window on the port that the folder's map gives to the simulated unit,
    // so later port and firmware actions talk to it.
    void SetUp() override { startOn("Simulated unit"); }
};

} // namespace

TEST_F(FirmwareWindowTest, UpdateTheUnitsCodeThenReadItBackInTheReadoutPanel) {
    ASSERT_TRUE(openPort());
    // The S-record file itself, converted in memory.
    dir.write("code.S19", test::s19Code(0x3000, 0x3200, [](int a) { return a; }));
    auto* panel = find<QWidget>("fraUpload");
    auto* progress = panel->findChild<QProgressBar*>("prgbUpload");
    std::vector<int> seen;
    // Every progress value is recorded, and one picture is taken at the step where the bar first
    // reaches 50 from below. For example, 48 then 52 takes the picture, but 52 then 60 does not.
    QObject::connect(progress, &QProgressBar::valueChanged, [&](int v) {
        seen.push_back(v);
        if (v >= 50 && seen.size() > 1 && seen[seen.size() - 2] < 50)
            picture(window.get(), "update");
    });
    // The file answer is queued before the item is triggered, because the update asks the host
    // which file to send.
    host.fileAnswers.push_back(dir.file("code.S19"));
    window->action("mnuUpload")->trigger();
    // The update and its check run on the link in real time, so the test waits until the unit's
    // job slot is free again.
    ASSERT_TRUE(runUntil([this] { return !window->linkPart().slot().busy(); }));

    EXPECT_EQ(host.messageTexts().size(), 1); // the question before the update, answered OK
    EXPECT_TRUE(host.messageTexts()[0].startsWith("The unit's operating code will be replaced"));
    EXPECT_EQ(host.statusTexts.back().text, "The Quorvel OS has been updated and verified.");
    EXPECT_FALSE(panel->isVisible());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 100);

    // The "GB60" choice belongs to the developer level.
    ctx.session.fineFrequency = true;
    // Both levels are switched on directly so that the read-out panel shows its developer-only
    // "GB60" choice.
    window->firmwarePart().setLevels(true, ctx.enhancedOn);
    window->action("mnuDownload")->trigger();
    auto* readout = find<QWidget>("fraDLdata");
    ASSERT_TRUE(readout->isVisible());
    auto* address = readout->findChild<QLineEdit*>("txtDLaddrs");
    // The box is emptied first because key clicks are appended to any text it already holds.
    address->setText("");
    QTest::keyClicks(address, "3020");
    QTest::mouseClick(readout->findChild<QPushButton*>("cmndDLdata_0"), Qt::LeftButton);
    auto* data = readout->findChild<QPlainTextEdit*>("txtDLdata");
    ASSERT_TRUE(runUntil([&] { return !data->toPlainText().isEmpty(); }, 5000));
    EXPECT_TRUE(data->toPlainText().startsWith("3020 : 20 21 22 23"))
        << data->toPlainText().toStdString();
    // The label shows the typed hex address in decimal: 0x3020 is 3·4096 + 32 = 12320.
    EXPECT_EQ(readout->findChild<QLabel*>("lblAV")->text(), "12320");
    picture(window.get(), "readout");
}

TEST_F(FirmwareWindowTest, UploadMemoryFromGb60WritesTheListingUntilCancelled) {
    ASSERT_TRUE(openPort());
    window->action("mnuUploadGB60")->trigger();
    QDialog* dialog = nullptr;
    // The dialog is polled for, since it appears only after the link has started the job.
    ASSERT_TRUE(runUntil([&] {
        dialog = window->findChild<QDialog*>("frmUpchuckGB60");
        return dialog && dialog->isVisible();
    }));
    picture(dialog, "dump-start");
    dialog->findChild<QPushButton*>("cmdUpChk_0")->click();
    auto* progress = dialog->findChild<QProgressBar*>("prgrsbarUpChuck");
    // Cancelled once a few blocks have come in.
    ASSERT_TRUE(runUntil([&] { return progress->isVisible() && progress->value() >= 3; }));
    picture(dialog, "dump-running");
    dialog->findChild<QPushButton*>("cmdUpChk_1")->click();
    ASSERT_TRUE(runUntil([this] { return !window->linkPart().slot().busy(); }));

    EXPECT_EQ(link().lastCommand(), 0x38);
    // The listing is read as Latin-1 with CRLF line ends. A header line comes first and the first
    // block starts at 2A00.
    const QStringList lines = QString::fromLatin1(dir.read(DumpFileName)).split("\r\n");
    ASSERT_GT(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("Quorvel upload.             "));
    EXPECT_TRUE(lines[1].startsWith("2A00 : "));
    EXPECT_TRUE(host.messageTexts().isEmpty());
}
