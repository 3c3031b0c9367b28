/*
 * Builds the hover text for each parameter box from a segment record: a position and channel
 * prefix, the parameter's label, the value converted for display, and its unit. Byte values from 0
 * to 255 are scaled to percentages or degrees and rounded by wholeNumberText, while frequencies
 * keep one or three decimals in the user's decimal separator.
 */
#include "editor/ToolTips.h"

#include <cmath>

namespace quorvel {

namespace {

// "#0.0" or "#0.000" in the user's decimal separator.
QString decimals(double v, int places, const NumberFormat& fmt) {
    QString t = QString::number(v, 'f', places);
    t.replace('.', fmt.decimalSeparator);
    return t;
}

QString ledPrefix(int slot) {
    static const char* colours[] = {"red ", "green ", "blue "};
    // LED slots come four per end: slots 0 to 3 are the starting red, green, blue and white, and 4
    // to 7 the ending ones. Slot 5, for example, gives "Ending green ".
    const int channel = slot % 4;
    if (channel == 3) return {}; // the white boxes carry no position or colour words
    return QString(slot < 4 ? "Starting " : "Ending ") + colours[channel];
}

QString soundPrefix(int slot) {
    // Sound slots 0 and 1 are the starting left and right, and 2 and 3 the ending left and right.
    // Slot 3 gives "Ending Right ".
    return QString(slot < 2 ? "Starting " : "Ending ") + (slot % 2 ? "Right " : "Left ");
}

} // namespace

QString wholeNumberText(double v) {
    if (!std::isfinite(v) || std::fabs(v) > 1e15) return "0"; // a damaged record's float
    // The value is rounded before the cast. The 1e15 guard above keeps that cast inside the range
    // of long long.
    return QString::number(static_cast<long long>(std::round(v)));
}

QString toolTipText(FieldCode field, int index, const SegmentRecord& r, bool fineFreq,
                    const NumberFormat& fmt) {
    // An index outside the field's boxes gives an empty tip, so the arrays below are never indexed
    // out of range.
    if (index < 0 || index >= boxCount(field)) return {};
    switch (field) {
    case FieldCode::Frequency:
        return ledPrefix(index) +
               "Frequency = " + decimals(r.frequency[index], fineFreq ? 3 : 1, fmt) + "Hz";
    case FieldCode::Amplitude:
        // Dividing by 2.55 maps a byte to a percentage: 255 gives 100% and 128 gives 50%.
        return ledPrefix(index) + "Amplitude = " + wholeNumberText(r.amplitude[index] / 2.55) + "%";
    case FieldCode::DcOffset:
        return ledPrefix(index) +
               "DC Offset = " + wholeNumberText((r.dcOffset[index] - 127) / 1.28) + "%";
    case FieldCode::DutyCycle:
        return ledPrefix(index) + "Duty Cycle = " + wholeNumberText(r.dutyCycle[index] / 2.55) +
               "%";
    case FieldCode::Phase:
        // The byte becomes degrees: 255 * 3.6 / 2.55 is 360.
        return ledPrefix(index) + "phase = " + wholeNumberText(r.phase[index] * 3.6 / 2.55) +
               QChar(0x00B0);
    case FieldCode::Pitch:
        return soundPrefix(index) + "Sound Pitch = " + wholeNumberText(r.pitch[index]) + "Hz";
    case FieldCode::Volume:
        return soundPrefix(index) + "Sound Volume = " + wholeNumberText(r.volume[index] / 2.55) +
               "%";
    default:
        return {};
    }
}

} // namespace quorvel
