#include "firmware/ui/MouseButtonPushButton.h"

#include <QMouseEvent>

namespace quorvel {

MouseButtonPushButton::MouseButtonPushButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent) {
    // A mouse press never reaches QPushButton, so clicked() only comes from the keyboard.
    connect(this, &QPushButton::clicked, this, [this] { emit pressedWith(Qt::LeftButton); });
}

void MouseButtonPushButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
        event->ignore();
        return;
    }
    event->accept();
    setFocus(Qt::MouseFocusReason);
    emit pressedWith(event->button());
}

} // namespace quorvel
