#pragma once
// The store panel fraProgFLASH ("Store Sessions in Quorvel"): what the unit holds, the choices
// cmdPF (append, overwrite, cancel) and the "Verify after storing" check box; and the progress
// panel fraUpload with its bar prgbUpload.

#include "transfer/StoreCommands.h"

#include <QGroupBox>
#include <array>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace quorvel {

class StorePanel : public QGroupBox {
    Q_OBJECT
  public:
    explicit StorePanel(QWidget* parent = nullptr);
    // sessionInfo: the session count, the next free address and the free bytes as read.
    void refresh(const TransferState& state, const std::array<QString, 3>& sessionInfo);

  signals:
    void choiceMade(StoreChoice choice);
    void verifyChanged(bool verify);

  private:
    std::array<QPushButton*, 3> buttons_{};
    std::array<QLabel*, 3> info_{};
    QCheckBox* verify_ = nullptr;
};

class UploadProgressPanel : public QGroupBox {
    Q_OBJECT
  public:
    explicit UploadProgressPanel(QWidget* parent = nullptr);
    void refresh(const TransferProgress& progress);

  private:
    QProgressBar* bar_ = nullptr;
};

} // namespace quorvel
