#pragma once
// Two panels that show what the unit reports: the calculations panel "fraCalcs" (its live channel
// report in "txtCalc", after "Pause and get status") and the memory read-out panel "fraDLdata"
// ("Download data from Quorvel unit", the error report in "txtDLdata").

#include <QGroupBox>

class QPlainTextEdit;

namespace quorvel {

class TextReportPanel : public QGroupBox {
    Q_OBJECT
  public:
    TextReportPanel(const QString& panelName, const QString& caption, const QString& boxName,
                    QWidget* parent = nullptr);

    // Shows the text (unchanged texts keep the reader's scroll position).
    void refresh(bool visible, const QString& text);

  private:
    QPlainTextEdit* box_ = nullptr;
};

TextReportPanel* makeChannelReportPanel(QWidget* parent);

} // namespace quorvel
