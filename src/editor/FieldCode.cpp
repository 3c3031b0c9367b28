/*
 * Gives each field code its number of boxes and the name its changes carry in the undo history;
 * None yields 0 boxes and an empty name.
 */
#include "editor/FieldCode.h"

namespace quorvel {

int boxCount(FieldCode f) {
    switch (f) {
    case FieldCode::Frequency:
    case FieldCode::Amplitude:
    case FieldCode::DcOffset:
    case FieldCode::DutyCycle:
    case FieldCode::Phase:
        // Each LED parameter has a start box and an end box per channel, eight in all.
        return LedSlots;
    case FieldCode::Waveform:
        // Waveform has one box per channel, with no separate start and end.
        return LedChannels;
    case FieldCode::Pitch:
    case FieldCode::Volume:
        return SoundSlots;
    case FieldCode::SegmentTime:
        return 1;
    case FieldCode::SoundModulation:
    case FieldCode::SoundModulationPhase:
        return SoundSides;
    case FieldCode::None:
        break;
    }
    // Reached only for None or for a value outside the enum's named codes.
    return 0;
}

QString fieldName(FieldCode f) {
    switch (f) {
    case FieldCode::Frequency:
        return "Frequency";
    case FieldCode::Amplitude:
        return "Amplitude";
    case FieldCode::DcOffset:
        return "DC Offset";
    case FieldCode::DutyCycle:
        return "Duty Cycle";
    case FieldCode::Phase:
        return "Phase";
    case FieldCode::Waveform:
        return "Waveform";
    case FieldCode::Pitch:
        return "Sound Pitch";
    case FieldCode::Volume:
        return "Sound Volume";
    case FieldCode::SegmentTime:
        return "Segment Time";
    case FieldCode::SoundModulation:
        return "Sound Modulation";
    case FieldCode::SoundModulationPhase:
        return "Sound Modulation Phase";
    case FieldCode::None:
        break;
    }
    return {};
}

} // namespace quorvel
