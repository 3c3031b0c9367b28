// The mode selection panel mirrors its view and reports the user's choices.

#include "control/ui/ModeSelectPanel.h"
#include "control/ui/UnitReportPanels.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace quorvel;

TEST(ModeSelectPanel, ShowsTheModesAndReportsTheChoice) {
    ModeSelectPanel panel;
    ModePanelView view;
    view.visible = true;
    view.selected = 4;
    panel.refresh(view);
    EXPECT_EQ(panel.title(), "Quorvel mode select");
    // refresh checks the option whose index is view.selected.
    EXPECT_TRUE(panel.option(4)->isChecked());
    const QStringList captions{"Sessions", "PC", "dL1-USB", "dL2 - DAS", "DAS", "AS"};
    // Each mode index has a radio button named optSlctMod_ plus the index, with the captions in
    // mode order.
    for (int mode = 0; mode < UnitModeCount; ++mode)
        EXPECT_EQ(panel.findChild<QRadioButton*>(QString("optSlctMod_%1").arg(mode))->text(),
                  captions[mode]);

    QSignalSpy chosen(&panel, &ModeSelectPanel::optionChosen);
    QSignalSpy okay(&panel, &ModeSelectPanel::okayClicked);
    QSignalSpy cancel(&panel, &ModeSelectPanel::cancelClicked);
    // One option click and one click on each of the two buttons make each signal fire exactly
    // once, and optionChosen carries the clicked index.
    panel.option(2)->click();
    panel.findChild<QPushButton*>("cmdSlctMod_0")->click();
    panel.findChild<QPushButton*>("cmdSlctMod_1")->click();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 2);
    EXPECT_EQ(okay.count(), 1);
    EXPECT_EQ(cancel.count(), 1);

    // Refreshing to another selection is not the user's choice.
    view.selected = 0;
    panel.refresh(view);
    EXPECT_EQ(chosen.count(), 1);
}

TEST(UnitReportPanels, ShowTheirTextUnderTheirNames) {
    // The panel has no parent, so the unique_ptr owns and deletes it.
    std::unique_ptr<TextReportPanel> report(makeChannelReportPanel(nullptr));
    report->refresh(true, "Red 1.00 Hz");
    // The object name, title and text-box name are fixed, and the text given to refresh appears
    // unchanged in txtCalc.
    EXPECT_EQ(report->objectName(), "fraCalcs");
    EXPECT_EQ(report->title(), "Quorvel status");
    EXPECT_EQ(report->findChild<QPlainTextEdit*>("txtCalc")->toPlainText(), "Red 1.00 Hz");
}
