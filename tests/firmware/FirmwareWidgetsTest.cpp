// The firmware tools' widgets, found by their object names and driven with the mouse and keys
// against the simulated unit.

#include "FirmwareRig.h"
#include "firmware/ui/MemoryDumpWindow.h"
#include "firmware/ui/MemoryReadoutPanel.h"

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
    MemoryReadout readout(rig.link, rig.host, format);
    MemoryReadoutPanel panel(readout);
    QObject::connect(&panel, &MemoryReadoutPanel::acted,
                     [&] { panel.refresh(rig.state.view.readoutText); });
    readout.show();
    panel.refresh(rig.state.view.readoutText);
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
    panel.refresh(rig.state.view.readoutText);
    EXPECT_EQ(rig.framesWithCode(0x38).back(), addressMessage(0x38, 0).bytes());
    EXPECT_EQ(address->text(), "0000");
    EXPECT_TRUE(
        panel.findChild<QPlainTextEdit*>("txtDLdata")->toPlainText().startsWith("0000 : 00"));
    QTest::mouseClick(step, Qt::LeftButton);
    EXPECT_EQ(address->text(), "0040");

    // Enter in the box reads; unchecking "Hex Addr" reads decimal and shows codec readings.
    QTest::mouseClick(panel.findChild<QRadioButton*>("optMem_2"), Qt::LeftButton);
    EXPECT_EQ(panel.findChild<QPushButton*>("cmndDLdata_0")->text(), "Read/Write Data");
    hex->click();
    address->setText("");
    QTest::keyClicks(address, "12\r");
    rig.runFor(0.2);
    panel.refresh(rig.state.view.readoutText);
    EXPECT_EQ(address->text(), "0012");
    EXPECT_TRUE(panel.findChild<QPlainTextEdit*>("txtDLdata")->toPlainText().endsWith("12:0"));

    QTest::mouseClick(panel.findChild<QPushButton*>("cmndDLdata_1"), Qt::LeftButton);
    EXPECT_FALSE(panel.isVisible());

    // Without the developer level there is no "GB60" to read; the DAC32 is.
    readout.choose(MemoryChoice::Gb60);
    panel.setGb60Available(false);
    readout.show();
    panel.refresh(rig.state.view.readoutText);
    EXPECT_FALSE(panel.findChild<QRadioButton*>("optMem_0")->isVisibleTo(&panel));
    EXPECT_TRUE(panel.findChild<QRadioButton*>("optMem_2")->isChecked());
}

TEST(FirmwareWidgets, DumpWindowRunsTheDumpAndClosesWhenCancelled) {
    FirmwareRig rig;
    ASSERT_TRUE(rig.ready);
    MemoryDump dump(rig.link, rig.host, rig.dir.file(DumpFileName));
    MemoryDumpWindow window(dump, rig.host);
    EXPECT_EQ(window.windowTitle(), "Upload Quorvel OS");
    auto* start = window.findChild<QPushButton*>("cmdUpChk_0");
    auto* cancel = window.findChild<QPushButton*>("cmdUpChk_1");
    auto* progress = window.findChild<QProgressBar*>("prgrsbarUpChuck");
    ASSERT_TRUE(start && cancel && progress);
    EXPECT_EQ(start->text(), "Upload Memory");
    EXPECT_EQ(cancel->text(), "Cancel");

    bool sawProgress = false;
    rig.host.onYield = [&, step = rig.host.onYield] {
        step();
        if (dump.running() && rig.framesWithCode(0x38).size() == 10) {
            sawProgress = progress->isVisible() && !start->isEnabled();
            cancel->click();
        }
    };
    QTimer::singleShot(0, start, [start] { start->click(); });
    EXPECT_EQ(window.exec(), QDialog::Accepted);
    EXPECT_TRUE(sawProgress);
    const QStringList lines = QString::fromLatin1(rig.dir.read(DumpFileName)).split("\r\n");
    EXPECT_TRUE(lines[0].startsWith("Quorvel upload.             "));
    EXPECT_TRUE(lines[1].startsWith("2A00 : "));
    EXPECT_TRUE(rig.host.messages.empty());
}
