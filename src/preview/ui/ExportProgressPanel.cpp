/*
 * A group box with a 0..100 progress bar and a Cancel button. The click is passed on as the
 * cancelled signal. The box starts hidden, and its owner shows it, feeds setProgress and reads the
 * value back.
 */
#include "preview/ui/ExportProgressPanel.h"

#include "preview/SoundExportJob.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

namespace quorvel {

ExportProgressPanel::ExportProgressPanel(QWidget* parent) : QGroupBox(ExportSoundCaption, parent) {
    setObjectName("exportSoundPanel");
    auto* row = new QHBoxLayout(this);
    progress_ = new QProgressBar(this);
    progress_->setObjectName("exportSoundProgress");
    progress_->setRange(0, 100);
    row->addWidget(progress_, 1);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("exportSoundCancel");
    row->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, &ExportProgressPanel::cancelled);
    // Hidden until an export is started by the owner.
    hide();
}

void ExportProgressPanel::setProgress(int percent) {
    progress_->setValue(percent);
}

int ExportProgressPanel::progress() const {
    return progress_->value();
}

} // namespace quorvel
