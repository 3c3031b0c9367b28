#pragma once
// The small keyword box "txtEnhance" in its frame "fraEnhance": every key let go in it is handed
// on as its character, and the box is emptied again at once.

#include <QFrame>

class QLineEdit;

namespace quorvel {

class KeywordBox : public QFrame {
    Q_OBJECT
  public:
    explicit KeywordBox(QWidget* parent = nullptr);

    // Grey (0xE0E0E0) while the level is locked, else the colour of a button.
    void setLocked(bool locked);

  signals:
    // A null character for a key that has none (Shift, an arrow, ...).
    void keyReleased(QChar key);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* box_ = nullptr;
    bool locked_ = false;
};

} // namespace quorvel
