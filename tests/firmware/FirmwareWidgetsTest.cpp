// The firmware tools' widgets, found by their object names and driven with the mouse and keys
// against the simulated unit.

#include "FirmwareRig.h"
#include "firmware/OsUpdateJob.h"
#include "firmware/ui/FirmwarePart.h"
#include "firmware/ui/MemoryDumpWindow.h"
#include "firmware/ui/MemoryReadoutPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

TEST(FirmwareWidgets, ReadoutPanelReadsWithTheMouseAndEnter) {
    FirmwareRig rig;
    ASSERT_TRUE(rig.ready);
    NumberFormat format;
    MemoryReadout readout(rig.link, rig.host, rig.slot, format);
    MemoryReadoutPanel panel(readout);
    const auto refresh = [&] { panel.refresh(readout.state().text); };
    QObject::connect(&panel, &MemoryReadoutPanel::acted, refresh);
    QObject::connect(&readout, &MemoryReadout::changed, refresh);
    readout.show();
    refresh();
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.title(), "Download data from Quorvel unit");
    auto* address = panel.findChild<QLineEdit*>("txtDLaddrs");
    auto* hex = panel.findChild<QCheckBox*>("chkHEX");
    auto* step = panel.findChild<QPushButton*>("cmndDLdata_2");
    ASSERT_TRUE(address && hex && step);
    EXPECT_EQ(address->text(), "EC00");
    EXPECT_TRUE(hex->isChecked());
    EXPECT_EQ(panel.findChild<QLabel*>("lblDLdata")->text(), "Starting Address");

    // The right button on "Inc/Dec Addr Block" steps back a block.
    address->setText("");
    QTest::keyClicks(address, "0040");
    QTest::mouseClick(step, Qt::RightButton);
    rig.runFor(0.2);
    EXPECT_EQ(rig.framesWithCode(0x38).back(), addressMessage(0x38, 0).bytes());
    EXPECT_EQ(address->text(), "0000");
    EXPECT_TRUE(
        panel.findChild<QPlainTextEdit*>("txtDLdata")->toPlainText().startsWith("0000 : 00"));
    QTest::mouseClick(step, Qt::LeftButton);
    EXPECT_EQ(address->text(), "0040");
    rig.runFor(0.2);

    // Enter in the box reads; unchecking "Hex Addr" reads decimal and shows codec readings.
    QTest::mouseClick(panel.findChild<QRadioButton*>("optMem_2"), Qt::LeftButton);
    EXPECT_EQ(panel.findChild<QPushButton*>("cmndDLdata_0")->text(), "Read/Write Data");
    hex->click();
    address->setText("");
    QTest::keyClicks(address, "12\r");
    rig.runFor(0.2);
    EXPECT_EQ(address->text(), "0012");
    EXPECT_TRUE(panel.findChild<QPlainTextEdit*>("txtDLdata")->toPlainText().endsWith("12:0"));

    QTest::mouseClick(panel.findChild<QPushButton*>("cmndDLdata_1"), Qt::LeftButton);
    EXPECT_FALSE(panel.isVisible());

    // Without the developer level there is no "GB60" to read; the DAC32 is.
    readout.choose(MemoryChoice::Gb60);
    panel.setGb60Available(false);
    readout.show();
    EXPECT_FALSE(panel.findChild<QRadioButton*>("optMem_0")->isVisibleTo(&panel));
    EXPECT_TRUE(panel.findChild<QRadioButton*>("optMem_2")->isChecked());
}

TEST(FirmwareWidgets, DumpWindowRunsTheDumpAndClosesWhenCancelled) {
    FirmwareRig rig;
    ASSERT_TRUE(rig.ready);
    MemoryDumpWindow window(
        [&]() -> MemoryDumpJob* {
            auto* dump = new MemoryDumpJob(rig.link, rig.host, rig.dir.file(DumpFileName));
            return rig.slot.run(dump) ? dump : nullptr;
        },
        rig.host);
    EXPECT_EQ(window.windowTitle(), "Upload Quorvel OS");
    auto* start = window.findChild<QPushButton*>("cmdUpChk_0");
    auto* cancel = window.findChild<QPushButton*>("cmdUpChk_1");
    auto* progress = window.findChild<QProgressBar*>("prgrsbarUpChuck");
    ASSERT_TRUE(start && cancel && progress);
    EXPECT_EQ(start->text(), "Upload Memory");
    EXPECT_EQ(cancel->text(), "Cancel");

    window.show();
    start->click();
    ASSERT_TRUE(rig.runUntil([&] { return rig.framesWithCode(0x38).size() == 10; }));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(progress->isVisible());
    EXPECT_FALSE(start->isEnabled());
    EXPECT_GT(progress->value(), 0);
    cancel->click();
    ASSERT_TRUE(rig.runUntil([&] { return !window.isVisible(); }));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(rig.slot.busy());
    const QString listing = QString::fromLatin1(rig.dir.read(DumpFileName));
    const QStringList lines = listing.split("\r\n");
    EXPECT_TRUE(lines[0].startsWith("Quorvel upload.             "));
    EXPECT_TRUE(lines[1].startsWith("2A00 : "));
    // The tenth block, on the wire at the Cancel, is the last one listed.
    EXPECT_TRUE(listing.contains("\r\n2C40 : "));
    EXPECT_FALSE(listing.contains("\r\n2C80 : "));
    EXPECT_TRUE(rig.host.messages.empty());
}

namespace {

// The firmware tools' part as the window holds it, with the jobs it starts recorded.
struct FirmwareWindow {
    explicit FirmwareWindow(FirmwareRig& r) : rig(r) {
        QObject::connect(&part, &FirmwarePart::jobStarted, [this](Job* job) { started << job; });
    }
    void trigger(const QString& item) {
        for (QAction* a : part.actions())
            if (a->objectName() == item) a->trigger();
    }

    FirmwareRig& rig;
    NumberFormat format;
    QWidget window;
    FirmwarePart part{{rig.host, rig.link, rig.slot, rig.settings, rig.dir.folder(), format},
                      &window};
    QList<Job*> started;
};

const QString OpenPortQuestion = "The serial port is not open.\nDo you want to open it?";

} // namespace

TEST(FirmwareWidgets, UpdateOsAsksForThePortAndTheSlotBeforeTheFile) {
    FirmwareRig rig;
    ASSERT_TRUE(rig.ready);
    FirmwareWindow firmware(rig);
    const QString code = rig.writeFile("empty.QV2", {});

    // Another job talks to the unit: the command is refused before any dialog.
    MemoryDumpJob dump(rig.link, rig.host, rig.dir.file(DumpFileName));
    ASSERT_TRUE(rig.slot.start(&dump));
    firmware.trigger("mnuUpload");
    EXPECT_EQ(rig.host.messageTexts(), QStringList{UnitBusyText});
    dump.cancel();
    ASSERT_TRUE(rig.runUntil([&] { return !dump.running(); }));

    // A closed port the user does not want opened.
    rig.link.closePort();
    rig.runFor(0.3);
    rig.host.answers = {Answer::No};
    rig.host.fileAnswers = {code};
    firmware.trigger("mnuUpload");
    EXPECT_EQ(rig.host.messageTexts().back(), OpenPortQuestion);
    EXPECT_TRUE(rig.host.dialogs.empty());
    EXPECT_TRUE(firmware.started.isEmpty());
    EXPECT_EQ(rig.framesWithCode(0x33).size() + rig.framesWithCode(0x34).size(), 0);

    // Opened at the user's word, the chosen update runs on the slot and its progress is shown.
    rig.host.answers = {Answer::Yes, Answer::Ok};
    firmware.trigger("mnuUpload");
    ASSERT_EQ(firmware.started.size(), 1);
    EXPECT_NE(qobject_cast<OsUpdateJob*>(firmware.started[0]), nullptr);
    EXPECT_TRUE(rig.slot.busy());
    ASSERT_TRUE(rig.runUntil([&] { return !rig.slot.busy(); }));
    // An empty update programs nothing, so there is nothing to read back.
    EXPECT_EQ(rig.host.statusTexts.back().text, "The Quorvel OS has been updated.");
    EXPECT_EQ(rig.unit->mode(), 2);
}
