#pragma once
// The window frmUpchuckGB60 ("Upload Quorvel OS"): starts the code-memory dump with "Upload
// Memory" (cmdUpChk_0), shows its progress in prgrsbarUpChuck and stops it with "Cancel"
// ("cmdUpChk_1"). It closes itself when the dump ends; closing it by its frame cancels a dump
// that is running. It is window-modal and never waits: the dump runs on as a job.

#include "firmware/MemoryDumpJob.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>

class QProgressBar;
class QPushButton;

namespace quorvel {

class Host;

class MemoryDumpWindow : public QDialog {
    Q_OBJECT
  public:
    // `start` starts the dump and hands it over, or nothing when it could not start.
    MemoryDumpWindow(std::function<MemoryDumpJob*()> start, Host& host, QWidget* parent = nullptr);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void startDump();
    void dumpEnded(Job::Result result, const QString& text);
    void cancelOrClose();
    bool dumping() const { return dump_ && dump_->running(); }

    std::function<MemoryDumpJob*()> start_;
    Host& host_;
    QPointer<MemoryDumpJob> dump_;
    std::array<QPushButton*, 2> buttons_{};
    QProgressBar* progress_ = nullptr;
};

} // namespace quorvel
