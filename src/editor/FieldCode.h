#pragma once
// The field codes of the text editor's boxes: which record field a box edits. The numbers are the
// ones the editor has always used (editField, sliderField), so they stay fixed.

#include "session/SegmentRecord.h"

#include <QString>

namespace quorvel {

enum class FieldCode : int {
    None = -1,
    Frequency = 0,
    Amplitude = 1,
    DcOffset = 2,
    DutyCycle = 3,
    Phase = 4,
    Waveform = 5,
    Pitch = 6,
    Volume = 7,
    SegmentTime = 8,
    SoundModulation = 9,
    SoundModulationPhase = 10,
};

constexpr int LedSlots = 8; // 0..3 start values of red, green, blue, white; 4..7 end values
constexpr int LedChannels = 4;
constexpr int SoundSlots = 4; // 0 left start, 1 right start, 2 left end, 3 right end

// The LED parameters shown as eight start/end boxes (frequency to phase).
inline bool isLedField(FieldCode f) {
    return f >= FieldCode::Frequency && f <= FieldCode::Phase;
}
// The fields stored as one byte per slot and committed by the byte rule.
inline bool isByteField(FieldCode f) {
    return (f >= FieldCode::Amplitude && f <= FieldCode::Phase) || f == FieldCode::Volume;
}
inline bool isSoundField(FieldCode f) {
    return f == FieldCode::Pitch || f == FieldCode::Volume;
}

// How many boxes a field has (the range of its index).
int boxCount(FieldCode f);
// The name a change of the field carries in the undo history, e.g. "Frequency".
QString fieldName(FieldCode f);

} // namespace quorvel
