/*
 * Turns 0xBBGGRR colours into Qt style sheets and makes a slider's tool tip follow its value;
 * setTint builds on tintStyle, and showTextWhileDragged stands on its own.
 */
#include "audio/ui/PanelStyle.h"

#include <QSlider>
#include <QToolTip>

namespace quorvel {

QString tintStyle(const QString& widgetClass, uint32_t bgr) {
    if (bgr == 0) return {};
    // The low byte is red: 0xC0C0FF gives rgb(255, 192, 192).
    return QString("%1 { background-color: rgb(%2, %3, %4); }")
        .arg(widgetClass)
        .arg(bgr & 0xFF)
        .arg((bgr >> 8) & 0xFF)
        .arg((bgr >> 16) & 0xFF);
}

void setTint(QWidget* widget, const QString& widgetClass, uint32_t bgr) {
    const QString style = tintStyle(widgetClass, bgr);
    // Comparing first skips setting an unchanged sheet again, since refresh code calls this on
    // every pass.
    if (widget->styleSheet() != style) widget->setStyleSheet(style);
}

void showTextWhileDragged(QSlider* slider, std::function<QString(int)> text) {
    slider->setToolTip(text(slider->value()));
    QObject::connect(slider, &QSlider::valueChanged, slider,
                     [slider, text](int v) { slider->setToolTip(text(v)); });
    QObject::connect(slider, &QSlider::sliderMoved, slider, [slider, text](int v) {
        slider->setToolTip(text(v));
        // Placed one slider height above its top-left corner, so the text shows beside the drag at
        // once.
        QToolTip::showText(slider->mapToGlobal(QPoint(0, -slider->height())), text(v), slider);
    });
}

} // namespace quorvel
