/*
 * Turns one parameter box's text into the 16-bit value the unit takes and frames it as an Adjust
 * message. adjustValue reads the number in the session's format, brings frequencies and pitches
 * within their limits before coding them as the compiler does, and reports a value outside
 * 0..0xFFFF instead of returning it. adjustMessage then packs the parameter, channel and value
 * into three data bytes.
 */
#include "control/AdjustMessage.h"

#include "compiler/FrequencyCode.h"
#include "editor/SegmentView.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// The text is first cut down to a plain number in the given format, then converted.
double boxNumber(const QString& text, const NumberFormat& fmt) {
    return cleanTextToDouble(cleanNumberText(text, fmt), fmt);
}

// Brings a frequency or pitch within its limits; the corrected box text when it had to.
float limited(double value, float low, float high, FrequencyKind kind, const NumberFormat& fmt,
              std::optional<QString>& corrected) {
    const float v = float(value);
    if (v >= low && v <= high) return v;
    // Any non-finite value falls to the low limit (NaN fails both tests, and infinities fail
    // isfinite); only a finite value above high goes to high. With low 0.1, a box reading 0.05
    // sends 0.1.
    const float bounded = v < low || !std::isfinite(v) ? low : high;
    // Set only when the value had to be limited, so an unset optional means the box text stands.
    corrected = kind == FrequencyKind::Led ? frequencyText(bounded, fmt) : pitchText(bounded, fmt);
    return bounded;
}

} // namespace

AdjustValue adjustValue(FieldCode parameter, const QString& boxText, int listIndex,
                        const AdjustLimits& limits) {
    AdjustValue result;
    long value = 0;
    switch (parameter) {
    case FieldCode::Frequency: {
        // The lower frequency limit comes from the session; the upper one is the MaxFreq constant.
        const float hz = limited(boxNumber(boxText, limits.format), limits.minFrequency, MaxFreq,
                                 FrequencyKind::Led, limits.format, result.correctedText);
        value = frequencyCode(hz, limits.frequencyScale, FrequencyKind::Led);
        break;
    }
    case FieldCode::Pitch: {
        const float hz = limited(boxNumber(boxText, limits.format), MinPitch, MaxPitch,
                                 FrequencyKind::Pitch, limits.format, result.correctedText);
        value = frequencyCode(hz, limits.frequencyScale, FrequencyKind::Pitch);
        break;
    }
    case FieldCode::DutyCycle:
        // Duty cycle goes out complemented: a box reading 200 sends 55. A box above 255 gives a
        // negative value, which is reported below.
        value = 255 - std::lround(boxNumber(boxText, limits.format));
        break;
    case FieldCode::Waveform:
        // The waveform is sent as its list index; the box text is ignored.
        value = listIndex;
        break;
    case FieldCode::Amplitude:
    case FieldCode::DcOffset:
    case FieldCode::Phase:
    case FieldCode::Volume:
        value = std::lround(boxNumber(boxText, limits.format));
        break;
    // Any other field returns with no value and an empty problem text.
    default:
        return result;
    }
    // Too large is shown in upper-case hex and too small in decimal; for example, 0x12345 gives
    // "Calculated value (12345) > FFFF. ".
    if (value > 0xFFFF)
        result.problem = "Calculated value (" + QString::number(value, 16).toUpper() + ") > FFFF. ";
    else if (value < 0)
        result.problem = "Calculated value (" + QString::number(value) + ") < 0. ";
    else
        result.value = int(value);
    return result;
}

MessageRecord adjustMessage(FieldCode parameter, int channel, int value) {
    QByteArray data;
    // The parameter code goes in the high nibble and the channel's low two bits in the low nibble:
    // parameter 2 on channel 5 gives 2*16 + 1 = 0x21.
    data.append(char(int(parameter) * 16 + (channel & 3)));
    // The value follows high byte first.
    data.append(char((value >> 8) & 0xFF));
    data.append(char(value & 0xFF));
    MessageRecord m;
    // buildFrame wraps the three data bytes as an Adjust command in m.
    buildFrame(m, CommandCode::Adjust, data);
    return m;
}

} // namespace quorvel
