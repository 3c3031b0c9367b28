#pragma once
// The window frmUpchuckGB60 ("Upload Quorvel OS"): starts the code-memory dump with "Upload
// Memory" (cmdUpChk_0), shows its progress in prgrsbarUpChuck and stops it with "Cancel"
// ("cmdUpChk_1"). It closes itself when the dump ends; closing it by its frame cancels a dump
// that is running.

#include "firmware/MemoryDump.h"

#include <QDialog>
#include <array>

class QProgressBar;
class QPushButton;

namespace quorvel {

class Host;

class MemoryDumpWindow : public QDialog {
    Q_OBJECT
  public:
    MemoryDumpWindow(MemoryDump& dump, Host& host, QWidget* parent = nullptr);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void startDump();
    void cancelOrClose();

    MemoryDump& dump_;
    Host& host_;
    std::array<QPushButton*, 2> buttons_{};
    QProgressBar* progress_ = nullptr;
};

} // namespace quorvel
