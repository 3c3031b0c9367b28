#include "editor/FieldCode.h"

namespace quorvel {

int boxCount(FieldCode f) {
    switch (f) {
    case FieldCode::Freq:
    case FieldCode::Amplitude:
    case FieldCode::DC_off:
    case FieldCode::DutyCycle:
    case FieldCode::Phase:
        return LedSlots;
    case FieldCode::WaveForm:
        return LedChannels;
    case FieldCode::Pitch:
    case FieldCode::Volm:
        return SoundSlots;
    case FieldCode::SegTime:
        return 1;
    case FieldCode::SndMod:
    case FieldCode::SndModPhs:
        return SoundSides;
    case FieldCode::None:
        break;
    }
    return 0;
}

QString fieldName(FieldCode f) {
    switch (f) {
    case FieldCode::Freq:
        return "Frequency";
    case FieldCode::Amplitude:
        return "Amplitude";
    case FieldCode::DC_off:
        return "DC Offset";
    case FieldCode::DutyCycle:
        return "Duty Cycle";
    case FieldCode::Phase:
        return "Phase";
    case FieldCode::WaveForm:
        return "Waveform";
    case FieldCode::Pitch:
        return "Sound Pitch";
    case FieldCode::Volm:
        return "Sound Volume";
    case FieldCode::SegTime:
        return "Segment Time";
    case FieldCode::SndMod:
        return "Sound Modulation";
    case FieldCode::SndModPhs:
        return "Sound Modulation Phase";
    case FieldCode::None:
        break;
    }
    return {};
}

} // namespace quorvel
