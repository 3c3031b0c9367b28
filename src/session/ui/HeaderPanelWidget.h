#pragma once
// The header panel: six labelled lines, the size label, "Make ID raw file" and "Okay".

#include "session/HeaderPanel.h"

#include <QGroupBox>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvel {

class HeaderPanelWidget : public QGroupBox {
    Q_OBJECT
  public:
    HeaderPanelWidget(HeaderPanel& panel, SessionState& session, QWidget* parent = nullptr);

    // Shows the panel's state and the session's lines.
    void refresh();

  signals:
    void closed();
    // "Make ID raw file": the session ID line as a raw audio file.
    void makeRawFileClicked();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    HeaderPanel& panel_;
    SessionState& session_;
    std::array<QLineEdit*, HeaderLineCount> lines_{};
    QLabel* sizeLabel_ = nullptr;
    QPushButton* okayButton_ = nullptr;
    QPushButton* makeRawFileButton_ = nullptr;
    bool refreshing_ = false;
};

} // namespace quorvel
