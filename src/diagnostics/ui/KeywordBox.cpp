#include "diagnostics/ui/KeywordBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace quorvel {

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
        // A held key repeats its press, but it is let go only once.
        if (!key->isAutoRepeat()) {
            // Letters and digits come as their upper-case character, like the key caps.
            const int code = key->key();
            emit keyReleased(code >= 0x20 && code < 0x7F ? QChar(code) : QChar());
            box_->clear();
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace quorvel
