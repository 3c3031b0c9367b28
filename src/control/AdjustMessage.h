#pragma once
// "Send highlighted info": one parameter of the current segment and channel sent to the unit at
// once as an Adjust message (0x30). Frequencies and pitches are coded exactly as the compiler
// codes them, so what the unit hears live is what an upload would give it.

#include "editor/FieldCode.h"
#include "link/Frame.h"
#include "session/NormalizeSegment.h"
#include "session/NumberText.h"

#include <QString>
#include <optional>

namespace quorvel {

struct AdjustLimits {
    float minFrequency = 0.1f; // the LED channels' lowest frequency
    float frequencyScale = 33.5566f;
    NumberFormat format;
};

struct AdjustValue {
    // The value to send; nothing when it cannot be sent (see problem).
    std::optional<int> value;
    // The box's text after a frequency or pitch was brought within its limits.
    std::optional<QString> correctedText;
    // The consistency report's text for a value outside 0..0xFFFF.
    QString problem;
};

// The value of a parameter (Frequency .. Volume) from its box's text; `listIndex` is the waveform
// box's list index, used for Waveform only.
AdjustValue adjustValue(FieldCode parameter, const QString& boxText, int listIndex,
                        const AdjustLimits& limits);

// A3 30 08, parameter * 16 + (channel And 3), value high, value low, checksum.
MessageRecord adjustMessage(FieldCode parameter, int channel, int value);

} // namespace quorvel
