#pragma once
// The store panel ("Store Sessions in Quorvel", object name "fraProgFLASH"): what the unit holds,
// the three choices (append, overwrite, cancel) and the "Verify after storing" check box.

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
    // With the session count, the next free address and the free bytes as last read.
    void refresh(const TransferState& state);

  signals:
    void choiceMade(StoreChoice choice);
    void verifyChanged(bool verify);

  private:
    std::array<QPushButton*, 3> buttons_{};
    std::array<QLabel*, 3> info_{};
    QCheckBox* verify_ = nullptr;
};

} // namespace quorvel
