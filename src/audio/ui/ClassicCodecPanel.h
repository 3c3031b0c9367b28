#pragma once
// The classic codec panel "fraSndComm" ("codex Communication") as the main window shows it: one row
// per register with its label, check boxes, lists and value fields, the shared pop-up slider
// "sldrSound", and the send buttons. The widgets mirror ClassicCodecView.

#include "audio/ClassicCodecSetup.h"

#include <QGroupBox>
#include <QList>
#include <array>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSlider;

namespace quorvel {

class ClassicCodecPanel : public QGroupBox {
    Q_OBJECT
  public:
    ClassicCodecPanel(ClassicCodecSetup& setup, QWidget* parent = nullptr);

    void refresh();

  signals:
    void acted();
    // The panel was closed: the main window takes its old size back.
    void closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLabel* registerLabel(int index, const QString& text);
    QCheckBox* box(const QString& name, int index, const QString& caption, int selection,
                   bool* target);
    QComboBox* list(const QString& name, int index, const QStringList& entries, int selection,
                    int* target);
    QLineEdit* valueField(const QString& name, int index, SoundField field);
    void buildRows(QGridLayout* grid);
    void placeSlider();
    void afterAction();

    ClassicCodecSetup& setup_;
    bool mirroring_ = false;
    std::array<QLabel*, 15> labels_{};
    std::array<QCheckBox*, 4> lineBoxes_{};
    std::array<QCheckBox*, 4> headphoneBoxes_{};
    // Every other check box and list with the control it mirrors.
    QList<std::pair<QCheckBox*, bool*>> boxes_;
    QList<std::pair<QComboBox*, int*>> lists_;
    QList<std::pair<QLineEdit*, SoundField>> fields_;
    QSlider* slider_ = nullptr;
};

} // namespace quorvel
