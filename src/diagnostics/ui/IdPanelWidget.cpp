/*
 * Shows an IdPanel as a group box holding an ID line edit, a confirm button and a Cancel button.
 * Each edit in the box goes straight to the panel. Confirming by button or by Return, and
 * cancelling, each call the panel and then refresh. Refresh reads the panel's view back into the
 * widget's visibility, the confirm caption and the box text. Only confirming emits acted.
 */
#include "diagnostics/ui/IdPanelWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

IdPanelWidget::IdPanelWidget(IdPanel& panel, QWidget* parent)
    : QGroupBox("DAS header generator", parent), panel_(panel) {
    setObjectName("fraDAS");
    idBox_ = new QLineEdit(this);
    idBox_->setObjectName("txtDAS_0");
    idBox_->setToolTip("Up to 8 characters; \"SES\" and a number 0 to 127 sends that session "
                       "number as one byte.");
    connect(idBox_, &QLineEdit::textEdited, this,
            [this](const QString& t) { panel_.setIdText(t); });
    confirmButton_ = new QPushButton(this);
    confirmButton_->setObjectName("cmdDAS_0");
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdDAS_1");
    auto confirm = [this] {
        panel_.confirm();
        refresh();
        emit acted();
    };
    connect(confirmButton_, &QPushButton::clicked, this, confirm);
    // Return in the box does exactly what the confirm button does, including emitting acted.
    connect(idBox_, &QLineEdit::returnPressed, this, confirm);
    connect(cancel, &QPushButton::clicked, this, [this] {
        panel_.cancel();
        refresh();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(confirmButton_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Session ID", this));
    row->addWidget(idBox_, 1);
    layout->addLayout(row);
    layout->addLayout(buttons);
    // The constructor never sets the confirm caption or the visibility itself, so this first
    // refresh supplies both from the panel's view.
    refresh();
}

void IdPanelWidget::refresh() {
    const IdPanelView& v = panel_.view();
    setVisible(v.visible);
    confirmButton_->setText(v.buttonCaption);
    // Text is replaced only when it differs, so the cursor stays put while the box already shows
    // what the panel holds.
    if (idBox_->text() != v.idText) idBox_->setText(v.idText);
}

void IdPanelWidget::focusIdBox() {
    idBox_->setFocus();
    idBox_->selectAll();
}

} // namespace quorvel
