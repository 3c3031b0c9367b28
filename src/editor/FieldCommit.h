#pragma once
// The rules that turn a box's typed text into the value stored in the record.

#include "editor/FieldCode.h"
#include "session/NumberText.h"
#include "session/SegmentRecord.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace quorvel {

// Amplitude, DC offset, duty cycle, phase and volume: digits only, halves to even, 0..255.
uint8_t commitByteText(const QString& text, const NumberFormat& fmt);
// Pitch: as a byte field but an empty box means 60, and the limits are 60..600 Hz.
int commitPitchText(const QString& text, const NumberFormat& fmt);
// Frequency: rounded half up to two decimals (three with fineFrequency), limited to
// minFrequency..75 Hz; an empty box means minFrequency.
float commitFrequencyText(const QString& text, const NumberFormat& fmt, bool fineFreq,
                          float minFreq);

// The follow code a sound modulation list gives: -1 for "None", 0..3 for red to white; nothing
// when a typed text names no entry. `listIndex` is -1 when the list has no selection.
std::optional<int> soundModulationFollowCode(int listIndex, const QString& typedText);
// Sets one side's modulation on bit and follow code (code -1 clears both); the phase stays.
uint16_t withSoundModulation(uint16_t segFlags, int side, int followCode);
// Sets or clears one side's 180-degree phase bit from the box text.
uint16_t withModulationPhase(uint16_t segFlags, int side, const QString& boxText);

double roundHalfEven(double v);

// The record's byte that a byte field's box edits (of a const or a mutable record); nullptr for
// the other fields.
template <class Record>
auto byteSlot(FieldCode field, int index, Record& r) -> decltype(&r.amplitude[0]) {
    if (index < 0 || index >= boxCount(field)) return nullptr;
    switch (field) {
    case FieldCode::Amplitude:
        return &r.amplitude[index];
    case FieldCode::DcOffset:
        return &r.dcOffset[index];
    case FieldCode::DutyCycle:
        return &r.dutyCycle[index];
    case FieldCode::Phase:
        return &r.phase[index];
    case FieldCode::Volume:
        return &r.volume[index];
    default:
        return nullptr;
    }
}

} // namespace quorvel
