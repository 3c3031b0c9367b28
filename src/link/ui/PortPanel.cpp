#include "link/ui/PortPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace quorvel {

namespace {

constexpr int MaxPathWidth = 220; // pixels

QString buttonStyle(uint32_t bgr) {
    if (bgr == PortButtonColour::Normal) return {};
    return QString("background-color: rgb(%1, %2, %3);")
        .arg(bgr & 0xFF)
        .arg((bgr >> 8) & 0xFF)
        .arg((bgr >> 16) & 0xFF);
}

const QString ColoursExplained = "After the ports are examined:\n"
                                 "light yellow - the port is there but in use by another program;\n"
                                 "light red - there is no such port on this computer.\n"
                                 "A path beside a number is the device that number stands for.";

// Changes a widget only when the new value differs: restyling sixteen buttons on every tick of
// the link timer costs far more than comparing.
void setStyleIfChanged(QWidget* w, const QString& style) {
    if (w->styleSheet() != style) w->setStyleSheet(style);
}

} // namespace

PortPanel::PortPanel(QWidget* parent) : QGroupBox(parent) {
    setObjectName("fraSelctPort");
    setTitle("Available Ports");
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < PortCount; ++i) {
        auto* b = new QRadioButton(this);
        b->setObjectName("optPortNum_" + QString::number(i));
        b->setText("COM" + QString::number(i + 1));
        grid->addWidget(b, i % 8, i / 8);
        connect(b, &QRadioButton::clicked, this, [this, i] {
            if (!refreshing_) emit portChosen(i + 1);
        });
        buttons_[i] = b;
    }
    // Pointing a number at a device: any path (a pseudo-terminal, say) or the simulated unit.
    auto* pointRow = new QHBoxLayout;
    pointNumber_ = new QSpinBox(this);
    pointNumber_->setObjectName("spnPointPort");
    pointNumber_->setRange(1, PortCount);
    pointNumber_->setPrefix("COM");
    pointPath_ = new QLineEdit(this);
    pointPath_->setObjectName("txtPointPath");
    pointPath_->setPlaceholderText("device path, empty for none");
    // Room for the whole hint, so the user reads what the box wants.
    pointPath_->setMinimumWidth(
        pointPath_->fontMetrics().horizontalAdvance(pointPath_->placeholderText()) + 24);
    auto* point = new QPushButton("Point", this);
    point->setObjectName("cmdPointPort");
    auto* simulated = new QPushButton("Simulated unit", this);
    simulated->setObjectName("cmdPointSimulated");
    pointRow->addWidget(pointNumber_);
    pointRow->addWidget(pointPath_, 1);
    grid->addLayout(pointRow, 8, 0, 1, 2);
    grid->addWidget(point, 9, 0);
    grid->addWidget(simulated, 9, 1);
    connect(point, &QPushButton::clicked, this,
            [this] { emit pointRequested(pointNumber_->value(), pointPath_->text().trimmed()); });
    connect(simulated, &QPushButton::clicked, this,
            [this] { emit simulatedUnitRequested(pointNumber_->value()); });

    close_ = new QPushButton("Close", this);
    close_->setObjectName("cmdClosePorts");
    grid->addWidget(close_, 10, 0, 1, 2);
    connect(close_, &QPushButton::clicked, this, &PortPanel::cancelled);
    setToolTip(ColoursExplained);
    hide();
}

void PortPanel::refresh(const PortPanelView& view) {
    refreshing_ = true;
    if (title() != view.caption) setTitle(view.caption);
    setStyleIfChanged(this,
                      view.examining ? "QGroupBox#fraSelctPort { background-color: red; }" : "");
    for (int i = 0; i < PortCount; ++i) {
        const PortButtonView& b = view.buttons[i];
        QRadioButton* button = buttons_[i];
        QString text = "COM" + QString::number(i + 1);
        // A long device name (a by-id link) is shortened in its middle, keeping the folder and
        // the serial number at its end, so it does not widen the side area; the whole name is
        // its tool tip.
        if (!b.devicePath.isEmpty())
            text += "  " +
                    button->fontMetrics().elidedText(b.devicePath, Qt::ElideMiddle, MaxPathWidth);
        if (button->text() != text) button->setText(text);
        if (button->toolTip() != b.devicePath) button->setToolTip(b.devicePath);
        setStyleIfChanged(button, buttonStyle(b.colour));
        if (button->isHidden() == b.visible) button->setVisible(b.visible);
        const bool checked = view.selected == i + 1;
        if (button->isChecked() != checked) {
            button->setAutoExclusive(false);
            button->setChecked(checked);
            button->setAutoExclusive(true);
        }
    }
    if (isHidden() == view.visible) setVisible(view.visible);
    refreshing_ = false;
}

} // namespace quorvel
