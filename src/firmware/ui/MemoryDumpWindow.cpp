/*
 * A dialog that starts a memory dump through the supplied callback, shows its percentage and
 * closes once the job reports finished. Cancel, Escape and the frame's close button all go through
 * cancelOrClose or closeEvent. While a dump runs, they only cancel it and leave the window open
 * until the job's finished signal closes it; otherwise they close the window at once.
 */
#include "firmware/ui/MemoryDumpWindow.h"

#include "platform/Host.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

MemoryDumpWindow::MemoryDumpWindow(std::function<MemoryDumpJob*()> start, Host& host,
                                   QWidget* parent)
    : QDialog(parent), start_(std::move(start)), host_(host) {
    setObjectName("frmUpchuckGB60");
    setWindowTitle(QStringLiteral("Upload Quorvel OS"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral("Reads the unit's memory from 2A00 to FFFF into ") +
                                DumpFileName + ".",
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    progress_ = new QProgressBar(this);
    progress_->setObjectName("prgrsbarUpChuck");
    progress_->setRange(0, 100);
    progress_->setValue(0);
    // The window keeps its size when the bar appears.
    QSizePolicy keepPlace = progress_->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    progress_->setSizePolicy(keepPlace);
    progress_->hide();
    layout->addWidget(progress_);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    const char* captions[] = {"Upload Memory", "Cancel"};
    for (int i = 0; i < 2; ++i) {
        buttons_[i] = new QPushButton(captions[i], this);
        buttons_[i]->setObjectName(QString("cmdUpChk_%1").arg(i));
        buttons_[i]->setAutoDefault(false);
        row->addWidget(buttons_[i]);
    }
    layout->addLayout(row);
    connect(buttons_[0], &QPushButton::clicked, this, [this] {
        if (!dumping()) startDump();
    });
    connect(buttons_[1], &QPushButton::clicked, this, &MemoryDumpWindow::cancelOrClose);
    setMinimumWidth(440);
}

void MemoryDumpWindow::startDump() {
    dump_ = start_();
    // When the callback starts nothing, the button stays enabled so the user can try again.
    if (!dump_) return;
    buttons_[0]->setEnabled(false);
    progress_->setValue(0);
    progress_->show();
    connect(dump_, &Job::progressed, this,
            [this](const QString&, int percent) { progress_->setValue(percent); });
    connect(dump_, &Job::finished, this, &MemoryDumpWindow::dumpEnded);
}

void MemoryDumpWindow::dumpEnded(Job::Result result, const QString& text) {
    // A non-empty text from the job is shown as a warning whatever the result. Only a Done result
    // with no text reports the file's path in the status line. The window closes in every case.
    if (!text.isEmpty())
        host_.message(text, Buttons::Ok, Icon::Warning);
    else if (result == Job::Result::Done)
        host_.status("The unit's memory is listed in " + dump_->path(), 5);
    accept();
}

void MemoryDumpWindow::cancelOrClose() {
    if (dumping())
        dump_->cancel(); // the dump ends and closes the window
    else
        accept();
}

// Escape dismisses a dialog through reject; routing it here stops that from closing the window
// while the dump still runs.
void MemoryDumpWindow::reject() {
    cancelOrClose();
}

void MemoryDumpWindow::closeEvent(QCloseEvent* event) {
    if (dumping()) {
        dump_->cancel();
        // Ignoring the event keeps the window open until the cancelled job finishes and dumpEnded
        // accepts it.
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace quorvel
