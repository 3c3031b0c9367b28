#pragma once
// Small helpers the set-up panels share: background tints given as 0xBBGGRR, the way the unit's
// tools have always named colours, and a slider that shows a text while it is dragged.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

class QSlider;

namespace quorvel {

// A style sheet that gives the widget the tint as its background; 0 gives the normal one.
QString tintStyle(const QString& widgetClass, uint32_t bgr);
void setTint(QWidget* widget, const QString& widgetClass, uint32_t bgr);

// While the slider is dragged or pointed at, its tool tip reads text(value) and shows at once.
void showTextWhileDragged(QSlider* slider, std::function<QString(int)> text);

} // namespace quorvel
