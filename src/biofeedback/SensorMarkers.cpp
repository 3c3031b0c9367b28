/*
 * Holds the marker logic of the Bio-Sense Segment form. One shared selector edits one marker at a
 * time and writes its entry back when it closes. clickMarker closes any open selector first, so
 * the previous marker keeps its choice. It then loads the clicked marker's text into the selector.
 */
#include "biofeedback/SensorMarkers.h"

namespace quorvel {

namespace {

constexpr int MarkersPerLedChannel = 6;
constexpr int FirstSoundMarker = 24;
constexpr int ModulationEntriesWithWhite = 5;

} // namespace

const QStringList& sensorSelectorEntries() {
    static const QStringList entries{"x", "#1", "#2", "#3", "#4"};
    return entries;
}

QString markerTextFor(int selectorEntry) {
    // Entries 1..4 give "#1".."#4"; 0 or anything else gives "x".
    return selectorEntry >= 1 && selectorEntry <= 4 ? "#" + QString::number(selectorEntry) : "x";
}

int selectorEntryFor(const QString& markerText) {
    const int entry = int(sensorSelectorEntries().indexOf(markerText));
    // "x" and any unknown text both map to entry 0; indexOf gives -1 for unknown text.
    return entry > 0 ? entry : 0;
}

uint32_t selectorTint(int marker) {
    static const uint32_t ledTints[] = {0xC0C0FF, 0xC0FFC0, 0xFFC0C0, 0xE0E0E0};
    // Six markers per LED row: marker 13 gives index 2, 0xFFC0C0, light blue.
    if (marker >= 0 && marker < FirstSoundMarker) return ledTints[marker / MarkersPerLedChannel];
    return 0xA0D2FF;
}

void BioSegmentForm::open(bool enhancedOn, const QStringList& modulationEntries) {
    view_.whiteChannelVisible = enhancedOn;
    view_.modulationEntries = modulationEntries;
    // "White" is added only when the given list holds fewer than five entries.
    if (enhancedOn && view_.modulationEntries.size() < ModulationEntriesWithWhite)
        view_.modulationEntries << "White";
    view_.selectorVisible = false;
    view_.sensitivitySliderVisible = false;
}

void BioSegmentForm::clickMarker(int marker) {
    if (marker < 0 || marker >= SensorMarkerCount) return;
    closeSelector();
    view_.sensorLabelIndex = marker;
    view_.selectorEntry = selectorEntryFor(view_.markers[marker]);
    view_.selectorVisible = true;
}

void BioSegmentForm::closeSelector() {
    if (!view_.selectorVisible) return;
    // The entry goes to the marker the selector was opened for, not to the one just clicked.
    view_.markers[view_.sensorLabelIndex] = markerTextFor(view_.selectorEntry);
    view_.selectorVisible = false;
}

void BioSegmentForm::clickSensitivityField() {
    closeSelector();
    view_.sensitivitySliderVisible = true;
}

void BioSegmentForm::moveSensitivity(int value) {
    view_.sensitivity = value;
    view_.sensitivityTexts[0] = QString::number(value);
    view_.sensitivityTexts[3] = QString::number(value);
}

} // namespace quorvel
