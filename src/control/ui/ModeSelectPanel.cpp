/*
 * Shows a ModePanelView as a titled group of exclusive option buttons with Okay and Cancel, and
 * turns the user's choices into signals. refresh copies the view in while muting optionChosen, so
 * only the user's clicks reach the control.
 */
#include "control/ui/ModeSelectPanel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quorvel {

ModeSelectPanel::ModeSelectPanel(QWidget* parent) : QGroupBox(parent) {
    setObjectName("fraSlctMod");
    auto* layout = new QVBoxLayout(this);
    prompt_ = new QLabel(this);
    prompt_->setWordWrap(true);
    layout->addWidget(prompt_);
    auto* group = new QButtonGroup(this);
    for (int mode = 0; mode < UnitModeCount; ++mode) {
        options_[mode] = new QRadioButton(this);
        options_[mode]->setObjectName(QString("optSlctMod_%1").arg(mode));
        // The button id is the mode index, which idToggled hands back as mode.
        group->addButton(options_[mode], mode);
        layout->addWidget(options_[mode]);
    }
    connect(group, &QButtonGroup::idToggled, this, [this](int mode, bool checked) {
        // refreshing_ mutes the signal while refresh checks the view's choice, so redrawing does
        // not send the choice back to the control. Unchecking events are ignored as well.
        if (checked && !refreshing_) emit optionChosen(mode);
    });
    auto* buttons = new QHBoxLayout;
    auto* okay = new QPushButton("Okay", this);
    okay->setObjectName("cmdSlctMod_0");
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdSlctMod_1");
    buttons->addWidget(okay);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(okay, &QPushButton::clicked, this, &ModeSelectPanel::okayClicked);
    connect(cancel, &QPushButton::clicked, this, &ModeSelectPanel::cancelClicked);
    hide();
}

void ModeSelectPanel::refresh(const ModePanelView& view) {
    refreshing_ = true;
    setTitle(view.caption);
    prompt_->setText(view.prompt);
    for (int mode = 0; mode < UnitModeCount; ++mode) {
        options_[mode]->setText(view.optionCaptions[mode]);
        // The group is exclusive, so checking one option unchecks the rest. A selected value
        // outside 0 to UnitModeCount - 1 leaves the previous check in place.
        if (mode == view.selected) options_[mode]->setChecked(true);
    }
    setVisible(view.visible);
    refreshing_ = false;
}

} // namespace quorvel
