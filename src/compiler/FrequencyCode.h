#pragma once
// The unit's number forms: frequencies as 16-bit floating phase steps, segment times in scaled
// tenths of a second.

#include "session/NumberText.h"
#include "session/ScaleFactors.h"

#include <QString>

namespace quorvel {

enum class FrequencyKind { Led, Pitch };

// Exponent in the high 4 bits, a mantissa of 2048..4095 in the low 12 bits; the value
// mantissa / 2^exponent is the phase step per sample, in units of 2^-18 of a cycle (pitch steps
// count eight times coarser). Returns 0 for a frequency that has no code (0 or not a number).
int frequencyCode(float hz, float freqScale, FrequencyKind kind);

// A segment's time text in tenths of a second, scaled by timeScale and rounded to a whole number
// (ties to even) within 0..32767.
int scaledSegmentTime(const QString& segTime, const NumberFormat& fmt, float timeScale);

} // namespace quorvel
