#pragma once
// What the text editor's boxes show for the current segment. ShowSegment fills it from the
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
    // txtFreq, txtAmplitude, txtDC_off, txtDutyCycle, txtPhase by field code, then slot.
    std::array<std::array<QString, LedSlots>, 5> led;
    std::array<QString, SoundSlots> txtPitch;
    std::array<QString, SoundSlots> txtVolm;
    QString txtSeshnTime;
    std::array<QString, SoundSides> txtSndModPhs{ZeroDegrees, ZeroDegrees};

    std::array<int, LedChannels> Combo1{}; // list index = waveform code
    // cmboSndMod list index (0 "None", then the channels); -1 while a typed text stands instead.
    std::array<int, SoundSides> cmboSndMod{};
    std::array<QString, SoundSides> cmboSndModText;
    QStringList cmboSndModEntries;

    std::array<bool, LedChannels> chkClrActv{}; // also the enabled state of the channel's boxes
    bool chkSndActv = true;                     // also the enabled state of the sound boxes

    // The text of a box (for cmboSndMod its typed text); nothing for an index out of range or
    // for Combo1, which has no text.
    QString* textOf(FieldCode f, int index);
    QString text(FieldCode f, int index) const;
};

// The list entries of cmboSndMod: "None" and the channels (white only when it is available).
QStringList SoundModEntries(bool whiteEnabled);

// Fills every box from a record (the display part of ShowSegment).
void FillSegmentView(SegmentView& view, const SegmentRecord& r, const SessionState& session);

// The boxes' texts of single values.
QString FreqText(float hz, const NumberFormat& fmt);
QString PitchText(float hz, const NumberFormat& fmt);
QString ByteText(uint8_t v);
int SoundModListIndex(const SegmentRecord& r, int side, bool whiteEnabled);

} // namespace quorvel
