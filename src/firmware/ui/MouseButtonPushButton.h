#pragma once
// A push button that acts the moment a mouse button goes down and says which button it was, so
// one button can step forwards with the left button and backwards with the right. Space or
// Enter on the focused button counts as the left button.

#include <QPushButton>

namespace quorvel {

class MouseButtonPushButton : public QPushButton {
    Q_OBJECT
  public:
    explicit MouseButtonPushButton(const QString& text, QWidget* parent = nullptr);

  signals:
    void pressedWith(Qt::MouseButton button);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace quorvel
