#pragma once
// The window frmBioSeg ("Bio-Sense Segment") without its widgets: beside every segment parameter
// a marker that assigns one of four sensor inputs ("#1".."#4") or none ("x") to it, chosen in one
// shared selector list, and the sensor-sensitivity slider. Markers 0..23 are the six parameters
// (frequency, amplitude, DC offset, duty cycle, phase, waveform) of the red, green, blue and white
// channels; 24..26 the left and 27..29 the right sound channel's pitch, volume and modulation.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace quorvel {

constexpr int SensorMarkerCount = 30;
constexpr int SensitivityFields = 4;
constexpr int SensitivityMaximum = 100;

// "x", "#1", "#2", "#3", "#4".
const QStringList& sensorSelectorEntries();
QString markerTextFor(int selectorEntry);
int selectorEntryFor(const QString& markerText);
// The selector's tint beside a marker (0xBBGGRR): light red, green, blue and grey for the LED
// channels' rows, light orange for the sound channels.
uint32_t selectorTint(int marker);

struct BioSegmentView {
    bool whiteChannelVisible = false;
    QStringList modulationEntries;
    std::array<QString, SensorMarkerCount> markers;
    int sensorLabelIndex = 0; // the marker being assigned
    bool selectorVisible = false;
    int selectorEntry = 0;
    bool sensitivitySliderVisible = false;
    int sensitivity = 0;
    std::array<QString, SensitivityFields> sensitivityTexts; // "txtSnsrSens"

    BioSegmentView() { markers.fill("x"); }
};

class BioSegmentForm {
  public:
    BioSegmentView& view() { return view_; }
    const BioSegmentView& view() const { return view_; }

    // The white channel shows only with the enhanced options; then the modulation lists offer
    // "White" as well.
    void open(bool enhancedOn, const QStringList& modulationEntries);
    void clickMarker(int marker);
    void chooseSelectorEntry(int entry) { view_.selectorEntry = entry; }
    // The selector closes: its entry becomes the marker's text.
    void closeSelector();
    // A parameter field was clicked.
    void clickField() { closeSelector(); }
    void clickSensitivityField();
    void moveSensitivity(int value);

  private:
    BioSegmentView view_;
};

} // namespace quorvel
