#pragma once
// How the adjustment slider maps onto a value: a frequency in tenths of a hertz, a pitch
// in hertz, a byte as itself, a segment time in tenths of a second.

#include "editor/FieldCode.h"
#include "session/NumberText.h"
#include "session/SegmentRecord.h"

#include <QString>

namespace quorvel {

struct SliderSetting {
    int minimum = 0;
    int maximum = 255;
    int value = 0;
    int tickInterval = 16;
};

// The slider for one of a record's values (frequency, pitch or a byte field).
SliderSetting sliderForValue(FieldCode field, int index, const SegmentRecord& r);
// Stores a slider value into the record; returns the box's new text.
QString applySliderValue(FieldCode field, int index, int value, SegmentRecord& r,
                         const NumberFormat& fmt);

// The slider for a segment time of `tenths` in time range `rangeCode`.
SliderSetting sliderForTime(int tenths, int rangeCode);
// The time text of a slider value in tenths, e.g. 452 -> "0:45.2".
QString timeSliderText(int tenths, const NumberFormat& fmt);

} // namespace quorvel
