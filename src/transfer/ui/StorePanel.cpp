/*
 * Builds the "Store Sessions in Quorvel" group box, with three figures read from the session
 * table, three choice buttons and a verify check box. A click on a button becomes choiceMade,
 * carrying the button's index cast to StoreChoice, and a toggle of the check box is passed on as
 * verifyChanged. refresh() rebuilds everything from a TransferState: the panel's visibility,
 * whether the buttons are enabled, the figures and the check box. The panel starts hidden and is
 * shown only when refresh() sees storePanelVisible.
 */
#include "transfer/ui/StorePanel.h"

#include "platform/HexText.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// A button's index is cast straight to StoreChoice, so this order decides which choice each button
// sends.
const char* const ButtonCaptions[] = {"Append if possible", "Overwrite Session Table", "Cancel"};
const char* const InfoCaptions[] = {"Sessions stored:", "Next free address:", "Free bytes:"};

} // namespace

StorePanel::StorePanel(QWidget* parent) : QGroupBox("Store Sessions in Quorvel", parent) {
    setObjectName("fraProgFLASH");
    auto* layout = new QVBoxLayout(this);
    auto* info = new QFormLayout;
    for (int i = 0; i < 3; ++i) {
        info_[i] = new QLabel(this);
        info_[i]->setObjectName(QString("lblSesInfo_%1").arg(i));
        info->addRow(InfoCaptions[i], info_[i]);
    }
    layout->addLayout(info);
    for (int i = 0; i < 3; ++i) {
        buttons_[i] = new QPushButton(ButtonCaptions[i], this);
        buttons_[i]->setObjectName(QString("cmdPF_%1").arg(i));
        layout->addWidget(buttons_[i]);
        // i is captured by value so each button keeps its own index; the third button (Cancel)
        // emits static_cast<StoreChoice>(2).
        connect(buttons_[i], &QPushButton::clicked, this,
                [this, i] { emit choiceMade(static_cast<StoreChoice>(i)); });
    }
    verify_ = new QCheckBox("Verify after storing", this);
    verify_->setObjectName("chkVerify");
    layout->addWidget(verify_);
    connect(verify_, &QCheckBox::toggled, this, &StorePanel::verifyChanged);
    // Stays hidden until refresh() finds storePanelVisible set.
    hide();
}

void StorePanel::refresh(const TransferState& state) {
    setVisible(state.storePanelVisible);
    for (QPushButton* b : buttons_)
        b->setEnabled(state.storeButtonsEnabled);
    const SessionTable& t = state.table;
    // An unreadable table blanks all three labels, since a default array holds empty strings. With
    // no sessions stored, the free bytes show 32768 rather than t.freeBytes, so sessions 0 gives
    // "0", the address, "32768".
    const std::array<QString, 3> figures =
        t.readable()
            ? std::array<QString, 3>{QString::number(t.sessions), hexAddress(t.uploadAddress()),
                                     QString::number(t.sessions > 0 ? t.freeBytes : 32768)}
            : std::array<QString, 3>{};
    for (int i = 0; i < 3; ++i)
        info_[i]->setText(figures[i]);
    // The box is set only when it differs, and its signals are blocked while it is set, so copying
    // the state in does not emit verifyChanged back into the commands.
    if (verify_->isChecked() != state.options.verifyAfterStoring) {
        const QSignalBlocker quiet(verify_);
        verify_->setChecked(state.options.verifyAfterStoring);
    }
}

} // namespace quorvel
