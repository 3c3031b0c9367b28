#pragma once
// What the text editor's boxes show for the current segment. showSegment fills it from the
// record; the commits update the box they committed. The widgets only mirror it.

#include "editor/FieldCode.h"
#include "session/NumberText.h"
#include "session/SegmentRecord.h"

#include <QString>
#include <QStringList>
#include <array>

namespace quorvel {

struct SessionState;

inline const QString ZeroDegrees = "0 degrees";
inline const QString HalfTurnDegrees = "180 degrees";

struct SegmentView {
    // The LED boxes (frequency, amplitude, DC offset, duty cycle, phase) by field code, then slot.
    std::array<std::array<QString, LedSlots>, 5> led;
    std::array<QString, SoundSlots> pitch;
    std::array<QString, SoundSlots> volume;
    QString segmentTime;
    std::array<QString, SoundSides> modulationPhase{ZeroDegrees, ZeroDegrees};

    std::array<int, LedChannels> waveform{}; // list index = waveform code
    // modulationSource list index (0 "None", then the channels); -1 while a typed text stands
    // instead.
    std::array<int, SoundSides> modulationSource{};
    std::array<QString, SoundSides> modulationText;
    QStringList modulationEntries;

    std::array<bool, LedChannels> channelActive{}; // also the enabled state of the channel's boxes
    bool soundActive = true;                       // also the enabled state of the sound boxes

    // The text of a box (for modulationSource its typed text); nothing for an index out of range or
    // for waveform, which has no text.
    QString* textOf(FieldCode f, int index);
    QString text(FieldCode f, int index) const;
};

// The list entries of modulationSource: "None" and the channels (white only when it is available).
QStringList soundModulationEntries(bool whiteEnabled);

// Fills every box from a record (the display part of showSegment).
void fillSegmentView(SegmentView& view, const SegmentRecord& r, const SessionState& session);

// The boxes' texts of single values.
QString frequencyText(float hz, const NumberFormat& fmt);
QString pitchText(float hz, const NumberFormat& fmt);
QString byteText(uint8_t v);
int soundModulationListIndex(const SegmentRecord& r, int side, bool whiteEnabled);

} // namespace quorvel
