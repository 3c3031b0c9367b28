#pragma once
// The descriptions the parameter boxes show as tool tips: position, channel, label, value, unit.

#include "editor/FieldCode.h"
#include "session/NumberText.h"
#include "session/SegmentRecord.h"

#include <QString>

namespace quorvel {

// Empty for a box without a description (lists, time, modulation phase).
QString toolTipText(FieldCode field, int index, const SegmentRecord& r, bool fineFreq,
                    const NumberFormat& fmt);

// A value in the descriptions' "##0" form: rounded to a whole number.
QString wholeNumberText(double v);

} // namespace quorvel
