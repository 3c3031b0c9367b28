/*
 * Converts between slider positions and record values. The slider works in integers, so a
 * frequency is scaled to tenths of a hertz and a segment time is kept in tenths of a second. The
 * apply step returns the text the commit functions would show for the stored value.
 */
#include "editor/SliderMapping.h"

#include "editor/FieldCommit.h"
#include "editor/SegmentView.h"
#include "session/NormalizeSegment.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

int roundedWithin(double v, int lo, int hi) {
    // A NaN or infinite value puts the slider at its minimum.
    if (!std::isfinite(v)) return lo;
    return static_cast<int>(std::lround(std::clamp(v, double(lo), double(hi))));
}

} // namespace

SliderSetting sliderForValue(FieldCode field, int index, const SegmentRecord& r) {
    // A frequency moves in tenths of a hertz, from 0.1 to 75.0 Hz; for example, 12.34 Hz puts the
    // slider at 123.
    if (field == FieldCode::Frequency)
        return {1, 750, roundedWithin(r.frequency[index] * 10.0, 1, 750), 50};
    if (field == FieldCode::Pitch)
        return {int(MinPitch), int(MaxPitch), roundedWithin(r.pitch[index], 60, 600), 50};
    const uint8_t* slot = byteSlot(field, index, r);
    // A field with no byte slot shows the slider at 0.
    return {0, 255, slot ? *slot : 0, 16};
}

QString applySliderValue(FieldCode field, int index, int value, SegmentRecord& r,
                         const NumberFormat& fmt) {
    if (field == FieldCode::Frequency) {
        // Slider value 123 stores 12.3 Hz.
        r.frequency[index] = static_cast<float>(value / 10.0);
        return frequencyText(r.frequency[index], fmt);
    }
    if (field == FieldCode::Pitch) {
        r.pitch[index] = static_cast<float>(value);
        return pitchText(r.pitch[index], fmt);
    }
    uint8_t* slot = byteSlot(field, index, r);
    if (!slot) return {};
    *slot = static_cast<uint8_t>(std::clamp(value, 0, 255));
    return byteText(*slot);
}

SliderSetting sliderForTime(int tenths, int rangeCode) {
    static const int tickDivisors[] = {6, 5, 6, 10};
    const int maximum = rangeMaxTenths(rangeCode);
    // The range code is masked to 0..3 before it picks a tick divisor, and each tick is that
    // fraction of the maximum.
    return {2, maximum, tenths, maximum / tickDivisors[rangeCode & 3]};
}

QString timeSliderText(int tenths, const NumberFormat& fmt) {
    // For example, 605 tenths gives 1 minute and a remainder of 5, and "0.5" is padded to "00.5",
    // making "1:00.5".
    const int minutes = tenths / 600;
    const int rest = tenths % 600;
    const QString seconds =
        (QString::number(rest / 10) + fmt.decimalSeparator + QString::number(rest % 10))
            .rightJustified(4, '0');
    return QString::number(minutes) + ":" + seconds;
}

} // namespace quorvel
