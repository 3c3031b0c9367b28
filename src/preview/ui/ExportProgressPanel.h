#pragma once
// The progress of File > Export Sound in the side area, with its Cancel button. It is the
// export's own and not the unit's transfer panel: an export talks to no unit and may run while
// the unit is busy with something else.

#include <QGroupBox>

class QProgressBar;

namespace quorvel {

class ExportProgressPanel : public QGroupBox {
    Q_OBJECT
  public:
    explicit ExportProgressPanel(QWidget* parent = nullptr);

    void setProgress(int percent);
    int progress() const;

  signals:
    void cancelled();

  private:
    QProgressBar* progress_ = nullptr;
};

} // namespace quorvel
