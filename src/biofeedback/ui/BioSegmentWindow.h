#pragma once
// The window frmBioSeg ("Bio-Sense Segment"), modal over the main window: the current segment's
// parameters laid out as in the main window, each with a marker that shows the sensor input
// assigned to it, the shared sensor selector "cmboSensrCtrl" and the sensitivity slider. The
// widgets mirror BioSegmentView; nothing here changes the session.

#include "biofeedback/SensorMarkers.h"
#include "editor/SegmentView.h"

#include <QDialog>
#include <QList>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace quorvel {

class BioSegmentWindow : public QDialog {
    Q_OBJECT
  public:
    BioSegmentWindow(BioSegmentForm& form, QWidget* parent = nullptr);

    // Shows the segment's values in the parameter fields.
    void showSegment(const SegmentView& segment);
    void refresh();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QGroupBox* buildLedChannel(int channel);
    QGroupBox* buildSoundChannel(int side);
    QWidget* buildSensitivity();
    QLabel* marker(int index, QWidget* parent);
    QLineEdit* field(const QString& name, QWidget* parent);

    BioSegmentForm& form_;
    bool mirroring_ = false;
    std::array<QLabel*, SensorMarkerCount> markers_{};
    QList<QLineEdit*> fields_;
    std::array<QComboBox*, 4> waveforms_{};
    std::array<QComboBox*, 2> modulation_{};
    QGroupBox* whiteChannel_ = nullptr;
    QComboBox* selector_ = nullptr;
    QSlider* sensitivity_ = nullptr;
    std::array<QLineEdit*, SensitivityFields> sensitivityFields_{};
};

} // namespace quorvel
