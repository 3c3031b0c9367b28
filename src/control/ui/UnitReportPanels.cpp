/*
 * Builds read-only report panels: a group box around one fixed-font, unwrapped text box, hidden
 * until refresh is told to show it.
 */
#include "control/ui/UnitReportPanels.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace quorvel {

TextReportPanel::TextReportPanel(const QString& panelName, const QString& caption,
                                 const QString& boxName, QWidget* parent)
    : QGroupBox(caption, parent) {
    setObjectName(panelName);
    auto* layout = new QVBoxLayout(this);
    box_ = new QPlainTextEdit(this);
    box_->setObjectName(boxName);
    box_->setReadOnly(true);
    // A fixed-width font and no wrapping keep the report's columns lined up.
    box_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    box_->setMinimumHeight(110);
    box_->setMinimumWidth(330);
    box_->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(box_);
    hide();
}

void TextReportPanel::refresh(bool visible, const QString& text) {
    if (box_->toPlainText() != text) box_->setPlainText(text);
    setVisible(visible);
}

TextReportPanel* makeChannelReportPanel(QWidget* parent) {
    // These are the object names the header gives for the calculations panel and its box.
    return new TextReportPanel("fraCalcs", "Quorvel status", "txtCalc", parent);
}

} // namespace quorvel
