#pragma once
// The transfer panel ("Sending data to the Quorvel unit", object name "fraUpload") that every long
// exchange with the unit shows: a session upload, archive or restore, an operating-code update.
// Its progress bar "prgbUpload" and its Cancel button "cmdCnclDL".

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
    // The panel's title; an empty one is "Sending data to the Quorvel unit".
    void setCaption(const QString& caption);

  signals:
    // The user pressed Cancel; the panel has hidden itself.
    void cancelled();

  private:
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace quorvel
