#pragma once
// The transfer panel fraUpload ("Sending data to the Quorvel unit") of the operating-code update:
// the progress bar prgbUpload and the Cancel button cmdCnclDL.

#include <QGroupBox>

class QProgressBar;
class QPushButton;

namespace quorvel {

class TransferPanel : public QGroupBox {
    Q_OBJECT
  public:
    explicit TransferPanel(QWidget* parent = nullptr);

    void setProgress(int percent);
    int progress() const;

  signals:
    // The user pressed Cancel; the panel has hidden itself.
    void cancelled();

  private:
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace quorvel
