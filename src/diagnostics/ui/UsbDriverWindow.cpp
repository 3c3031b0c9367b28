/*
 * Builds a dialog with two rich-text labels, one for what was found and one for the steps to take,
 * and fills both from a UsbSetupAdvice. The advice either comes once through the constructor or
 * comes from a Check function. A Check runs at construction and again at each recheck, and "Check
 * again" is shown only when a Check is set. Each bridge adds a heading with its findings, and with
 * its fixes when it has any, ahead of the computer-wide lists.
 */
#include "diagnostics/ui/UsbDriverWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// Each line is HTML-escaped, so text containing < or & shows as typed; an empty list still yields
// an empty list element.
QString listHtml(const QStringList& lines) {
    QString html = "<ul style=\"margin-left: 0px; -qt-list-indent: 1;\">";
    for (const QString& line : lines)
        html += "<li>" + line.toHtmlEscaped() + "</li>";
    return html + "</ul>";
}

QString headingHtml(const QString& text) {
    return "<p style=\"margin-top: 6px;\"><i>" + text.toHtmlEscaped() + "</i></p>";
}

QLabel* listLabel(const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

UsbDriverWindow::UsbDriverWindow(const UsbSetupAdvice& advice, QWidget* parent)
    : UsbDriverWindow(Check(), parent) {
    setAdvice(advice);
}

UsbDriverWindow::UsbDriverWindow(Check check, QWidget* parent)
    : QDialog(parent), check_(std::move(check)) {
    setObjectName("frmUSBdriver");
    setWindowTitle("USB Driver Installation");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel("<b>What this computer has for the USB link to the Quorvel</b>", this));
    found_ = listLabel("lblUSBfound", this);
    layout->addWidget(found_);
    layout->addWidget(new QLabel("<b>What to do</b>", this));
    steps_ = listLabel("lblUSBsteps", this);
    layout->addWidget(steps_);

    auto* buttons = new QHBoxLayout;
    auto* recheck = new QPushButton("Check again", this);
    recheck->setObjectName("cmdUSBcheck");
    recheck->setVisible(bool(check_));
    connect(recheck, &QPushButton::clicked, this, &UsbDriverWindow::recheck);
    buttons->addWidget(recheck);
    buttons->addStretch(1);
    const char* captions[] = {"No", "Yes"};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(captions[i], this);
        b->setObjectName(QString("cmndUSB_%1").arg(i));
        // Both buttons only accept the dialog, so the dialog's result is the same whichever one
        // was pressed.
        connect(b, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    setMinimumWidth(620);
    if (check_) setAdvice(check_());
}

void UsbDriverWindow::recheck() {
    if (check_) setAdvice(check_());
}

void UsbDriverWindow::setAdvice(const UsbSetupAdvice& advice) {
    QString found;
    QString steps;
    for (const BridgeReport& bridge : advice.bridges) {
        found += headingHtml(bridge.title) + listHtml(bridge.findings);
        if (!bridge.fixes.isEmpty()) steps += headingHtml(bridge.title) + listHtml(bridge.fixes);
    }
    // The "This computer" heading separates the computer's own findings from the bridge sections,
    // so it is left out when there are no bridges.
    if (!advice.bridges.empty()) found += headingHtml("This computer");
    found_->setText(found + listHtml(advice.findings));
    steps_->setText(steps + listHtml(advice.steps));
    // Resizes to fit the new text, since a recheck may lengthen or shorten the lists.
    adjustSize();
}

} // namespace quorvel
