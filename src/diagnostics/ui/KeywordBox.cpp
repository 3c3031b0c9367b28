#include "diagnostics/ui/KeywordBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace quorvel {

namespace {

bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return false;
    }
}

} // namespace

KeywordBox::KeywordBox(QWidget* parent) : QFrame(parent) {
    setObjectName("fraEnhance");
    setFrameShape(QFrame::StyledPanel);
    box_ = new QLineEdit(this);
    box_->setObjectName("txtEnhance");
    box_->setFixedWidth(48);
    box_->setAutoFillBackground(true);
    box_->installEventFilter(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(box_);
    locked_ = true;
    setLocked(false);
}

void KeywordBox::setLocked(bool locked) {
    if (locked_ == locked) return;
    locked_ = locked;
    QPalette p = box_->palette();
    p.setColor(QPalette::Base,
               locked ? QColor(0xE0, 0xE0, 0xE0) : palette().color(QPalette::Button));
    box_->setPalette(p);
}

bool KeywordBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == box_ && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A held key repeats its press, but it is let go only once. Shift, Control and the like
        // are no characters: letting go of Shift after a capital keeps the keyword going.
        if (!key->isAutoRepeat() && !isModifierKey(key->key())) {
            // Letters and digits come as their upper-case character, like the key caps.
            const int code = key->key();
            emit keyReleased(code >= 0x20 && code < 0x7F ? QChar(code) : QChar());
            box_->clear();
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace quorvel
