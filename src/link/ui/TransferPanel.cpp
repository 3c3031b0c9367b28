/*
 * A titled box with a 0..100 progress bar and a Cancel button, hidden until its owner shows it.
 * Cancel hides the panel before emitting cancelled, so handlers find it already hidden; an empty
 * caption falls back to the default title.
 */
#include "link/ui/TransferPanel.h"

#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace quorvel {

TransferPanel::TransferPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("Sending data to the Quorvel unit"), parent) {
    setObjectName("fraUpload");
    auto* layout = new QVBoxLayout(this);
    progress_ = new QProgressBar(this);
    progress_->setObjectName("prgbUpload");
    progress_->setRange(0, 100);
    progress_->setValue(0);
    layout->addWidget(progress_);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName("cmdCnclDL");
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        hide();
        emit cancelled();
    });
    hide();
}

void TransferPanel::setProgress(int percent) {
    // Out-of-range values are clamped: -5 shows 0 and 140 shows 100.
    progress_->setValue(std::clamp(percent, 0, 100));
}

int TransferPanel::progress() const {
    return progress_->value();
}

void TransferPanel::setCaption(const QString& caption) {
    // Also the title the constructor sets, so an empty caption restores the starting title.
    setTitle(caption.isEmpty() ? QStringLiteral("Sending data to the Quorvel unit") : caption);
}

} // namespace quorvel
