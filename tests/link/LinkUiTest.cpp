// The link's widgets show the link's view and hand the user's choice back.

#include "link/ui/LinkIndicator.h"
#include "link/ui/PortPanel.h"
#include "link/ui/TransferPanel.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvel;

// Button index i is labelled COM(i+1). So selected = 3 checks index 2 ("COM3"), and clicking index
// 6 reports port 7.
TEST(PortPanel, ShowsSixteenPortsWithTheirDevicesAndReportsTheChoice) {
    PortPanel panel;
    PortPanelView view;
    view.visible = true;
    view.buttons[2].devicePath = "/dev/ttyUSB0";
    view.buttons[5].colour = PortButtonColour::InUse;
    view.selected = 3;
    panel.refresh(view);
    EXPECT_EQ(panel.objectName(), "fraSelctPort");
    EXPECT_EQ(panel.title(), "Available Ports");
    auto* third = panel.findChild<QRadioButton*>("optPortNum_2");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->text(), "COM3  /dev/ttyUSB0");
    EXPECT_TRUE(third->isChecked());
    EXPECT_NE(panel.findChild<QRadioButton*>("optPortNum_15"), nullptr);
    EXPECT_TRUE(
        panel.findChild<QRadioButton*>("optPortNum_5")->styleSheet().contains("255, 255, 192"));

    QSignalSpy chosen(&panel, &PortPanel::portChosen);
    panel.findChild<QRadioButton*>("optPortNum_6")->click();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 7);
    panel.refresh(view); // refreshing is not a choice
    EXPECT_EQ(chosen.count(), 1);
}

// The panel is refreshed 20 times with an unchanged view and must raise no StyleChange. One colour
// change must then raise exactly one.
TEST(PortPanel, RefreshingWithNothingChangedRestylesNothingAndTheHintsAreWhole) {
    PortPanel panel;
    PortPanelView view;
    view.visible = true;
    view.buttons[5].colour = PortButtonColour::Missing;
    panel.refresh(view);
    // The link timer refreshes the panel every 10 ms: only a change may cost a restyle.
    int styleChanges = 0;
    // Counts StyleChange events on the panel and on every radio button. It returns false, so the
    // events still reach their targets.
    struct Count : QObject {
        int& n;
        explicit Count(int& count) : n(count) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::StyleChange) ++n;
            return false;
        }
    } count(styleChanges);
    for (QRadioButton* b : panel.findChildren<QRadioButton*>())
        b->installEventFilter(&count);
    panel.installEventFilter(&count);
    for (int tick = 0; tick < 20; ++tick)
        panel.refresh(view);
    EXPECT_EQ(0, styleChanges);
    view.buttons[5].colour = PortButtonColour::Normal;
    panel.refresh(view);
    EXPECT_EQ(1, styleChanges);

    auto* path = panel.findChild<QLineEdit*>("txtPointPath");
    // The path box is at least as wide as its placeholder text.
    EXPECT_GE(path->minimumWidth(), path->fontMetrics().horizontalAdvance(path->placeholderText()));
    // The tooltip names the light yellow and light red colours.
    EXPECT_TRUE(panel.toolTip().contains("light yellow"));
    EXPECT_TRUE(panel.toolTip().contains("light red"));
}

TEST(LinkIndicator, ShowsTheStateColour) {
    LinkView view;
    LinkIndicator indicator;
    PortStatusLabel label;
    view.indicatorColour = IndicatorColour::Green;
    view.portStatusText = "Port 3 115200";
    view.portOpen = true;
    indicator.refresh(view);
    label.refresh(view);
    EXPECT_EQ(indicator.objectName(), "shpCirkl");
    // Green shows as 0x00FF00.
    EXPECT_EQ(indicator.colour(), 0x00FF00u);
    EXPECT_EQ(label.objectName(), "lblPortStat");
    EXPECT_EQ(label.text(), "Port 3 115200");

    // Without a unit the label says so and offers the way to connect one.
    view.portOpen = false;
    label.refresh(view);
    EXPECT_TRUE(label.text().startsWith("No unit")) << label.text().toStdString();
    QSignalSpy asked(&label, &PortStatusLabel::connectRequested);
    // The "connect" link in the label is turned into connectRequested.
    emit label.linkActivated("connect");
    EXPECT_EQ(1, asked.count());
}

// An empty caption restores the default title. A progress of 140 is clamped to 100. Cancel emits
// once and hides the panel.
TEST(TransferPanel, ShowsProgressUpTo100AndItsCancelHidesItAndSaysSo) {
    TransferPanel panel;
    EXPECT_EQ(panel.objectName(), "fraUpload");
    EXPECT_EQ(panel.title(), "Sending data to the Quorvel unit");
    panel.setCaption("Archiving");
    EXPECT_EQ(panel.title(), "Archiving");
    panel.setCaption({});
    EXPECT_EQ(panel.title(), "Sending data to the Quorvel unit");
    panel.show();
    panel.setProgress(140);
    EXPECT_EQ(panel.findChild<QProgressBar*>("prgbUpload")->value(), 100);
    QSignalSpy cancelled(&panel, &TransferPanel::cancelled);
    QTest::mouseClick(panel.findChild<QPushButton*>("cmdCnclDL"), Qt::LeftButton);
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_FALSE(panel.isVisible());
}
