#include "diagnostics/ui/UsbDriverWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

namespace {

QLabel* listLabel(const QStringList& lines, const QString& objectName, QWidget* parent) {
    QString html = "<ul style=\"margin-left: 0px; -qt-list-indent: 1;\">";
    for (const QString& line : lines)
        html += "<li>" + line.toHtmlEscaped() + "</li>";
    auto* label = new QLabel(html + "</ul>", parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

UsbDriverWindow::UsbDriverWindow(const UsbSetupAdvice& advice, QWidget* parent) : QDialog(parent) {
    setObjectName("frmUSBdriver");
    setWindowTitle("USB Driver Installation");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel("<b>What this computer has for the USB link to the Quorvel</b>", this));
    layout->addWidget(listLabel(advice.findings, "lblUSBfound", this));
    layout->addWidget(new QLabel("<b>What to do</b>", this));
    layout->addWidget(listLabel(advice.steps, "lblUSBsteps", this));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const char* captions[] = {"No", "Yes"};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(captions[i], this);
        b->setObjectName(QString("cmndUSB_%1").arg(i));
        connect(b, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    setMinimumWidth(560);
}

} // namespace quorvel
