// The slider panel with its adjustment slider, the double-click presets, the tool tips, and the
// segment time slider with its range menu.

#include "editor/FieldCommit.h"
#include "editor/Presets.h"
#include "editor/SliderMapping.h"
#include "editor/TextEditor.h"
#include "editor/ToolTips.h"

#include <cmath>

namespace quorvel {

namespace {

// True for NaN as well as for values past either end, because every comparison with NaN is false
// and a plain range check would let it through.
bool outsideLimits(float v, float lo, float hi) {
    return std::isnan(v) || v < lo || v > hi;
}
float limited(float v, float lo, float hi) {
    // NaN becomes the lower limit and other values are clamped, so limited(250, 0, 200) gives 200.
    return std::isnan(v) ? lo : std::clamp(v, lo, hi);
}

// Copies the range, the position and the tick spacing into the panel and shows it. The caller sets
// the placement and the column itself.
void placeSlider(SliderPanel& panel, const SliderSetting& setting) {
    panel.minimum = setting.minimum;
    panel.maximum = setting.maximum;
    panel.value = setting.value;
    panel.tickInterval = setting.tickInterval;
    panel.visible = true;
}

// The tenths the time slider starts from: a minutes part at or past the range's maximum stands
// for the maximum itself.
int timeSliderTenths(const QString& text, int rangeCode, const NumberFormat& fmt) {
    // The minutes are multiplied by 600 to get tenths: with a maximum of 6000, "10:" already
    // reaches it, and the seconds are never read. Text without a colon, or with an empty minutes
    // part, goes to timeTextToTenths.
    const int maximum = rangeMaxTenths(rangeCode);
    const int colon = text.indexOf(':');
    if (colon >= 0) {
        const QString minutes = cleanNumberText(text.left(colon), fmt);
        if (!minutes.isEmpty() && cleanTextToDouble(minutes, fmt) * 600 >= maximum) return maximum;
    }
    return timeTextToTenths(text, fmt);
}

} // namespace

void TextEditor::hideSliderPanel() {
    // closeSliderPanel only changes state and does not notify, which lets boxDoubleClicked close
    // the panel and notify once after its own edit.
    closeSliderPanel();
    notify();
}

void TextEditor::closeSliderPanel() {
    s_.sliderPanel.visible = false;
    // The highlight is cleared only while it still marks the slider's own box. A highlight on
    // another box stays, and an already-closed panel with FieldCode::None clears nothing.
    if (s_.highlightField == s_.sliderField && s_.highlightIndex == s_.sliderIndex &&
        s_.highlightField != FieldCode::None)
        clearHighlights();
    s_.timeBoxHighlighted = false;
    s_.sliderTimeMode = false;
    s_.sliderField = FieldCode::None;
    s_.sliderIndex = -1;
}

void TextEditor::boxClicked(FieldCode field, int index) {
    const bool hasSlider = isLedField(field) || isSoundField(field);
    // Only LED and sound fields with an index inside their boxes open the slider. Other clicks
    // change nothing.
    if (!hasSlider || index < 0 || index >= boxCount(field)) return;
    hideOtherPanels();
    // sliderSetup stays true until the panel is placed, so onAdjustSliderMoved ignores moves
    // caused by setting the slider's range and value. Both exits below reset it.
    s_.sliderSetup = true;
    clearHighlights();
    s_.sliderTimeMode = false;
    s_.sliderField = field;
    s_.sliderIndex = index;
    highlightBox(field, index);
    // The new number is passed to every editRecord call of this slider session.
    ++s_.sliderSession;

    const int seg = session_.currentSegment;
    std::optional<SegmentRecord> r = readRecord(seg, "sldrAdj");
    // When the record cannot be read, the box stays highlighted and no panel is placed or
    // notified.
    if (!r) {
        s_.sliderSetup = false;
        return;
    }
    // The slider cannot show a value outside its range: such a value is limited first.
    const float lo = field == FieldCode::Frequency ? session_.minFrequency : MinPitch;
    const float hi = field == FieldCode::Frequency ? MaxFreq : MaxPitch;
    // Only frequency and pitch are checked against limits. For other fields the pointer is null
    // and the step below is skipped.
    float* value = field == FieldCode::Frequency ? &r->frequency[index]
                   : field == FieldCode::Pitch   ? &r->pitch[index]
                                                 : nullptr;
    if (value && outsideLimits(*value, lo, hi)) {
        const float v = limited(*value, lo, hi);
        // The limited value goes into the stored record through editRecord, into the local copy r
        // so that sliderForValue sees it, and into the box's text.
        editRecord(
            seg, fieldName(field), Follow::Nothing,
            [&](SegmentRecord& rec) {
                (field == FieldCode::Frequency ? rec.frequency[index] : rec.pitch[index]) = v;
            },
            s_.sliderSession);
        *value = v;
        *s_.view.textOf(field, index) = frequencyText(v, session_.format);
    }

    s_.sliderPanel.placement =
        isSoundField(field) ? SliderPlacement::Sound : SliderPlacement::LedColumn;
    // index % 4 gives the column: box 6 is in column 2.
    s_.sliderPanel.column = index % 4;
    placeSlider(s_.sliderPanel, sliderForValue(field, index, *r));
    s_.sliderSetup = false;
    notify();
}

void TextEditor::onAdjustSliderMoved(int value) {
    // Moves during setup and moves of a hidden panel are ignored, before the panel's value is
    // stored.
    if (s_.sliderSetup || !s_.sliderPanel.visible) return;
    s_.sliderPanel.value = value;
    if (s_.sliderTimeMode) {
        timeSliderMoved(value);
        return;
    }
    const FieldCode field = s_.sliderField;
    const int index = s_.sliderIndex;
    // No text box for this field and index means no edit.
    if (!s_.view.textOf(field, index)) return;
    editRecord(
        session_.currentSegment, fieldName(field), Follow::Nothing,
        [&](SegmentRecord& r) {
            *s_.view.textOf(field, index) =
                applySliderValue(field, index, value, r, session_.format);
        },
        s_.sliderSession);
    notify();
}

void TextEditor::boxDoubleClicked(FieldCode field, int index) {
    const QString* box = s_.view.textOf(field, index);
    if (!box) return;
    const QString cleaned = cleanNumberText(*box, session_.format);
    // An empty box counts as 0. When nextPreset has no preset for the value, nothing changes and
    // the slider stays open.
    const double v = cleaned.isEmpty() ? 0.0 : cleanTextToDouble(cleaned, session_.format);
    const auto preset = nextPreset(field, v);
    if (!preset) return;
    closeSliderPanel();
    hideLoopingManager();
    editRecord(session_.currentSegment, fieldName(field), Follow::Nothing, [&](SegmentRecord& r) {
        // The preset is stored as one byte and written to both the record slot and the box's text
        // in the same edit.
        const uint8_t p = static_cast<uint8_t>(*preset);
        *byteSlot(field, index, r) = p;
        *s_.view.textOf(field, index) = byteText(p);
    });
    notify();
}

QString TextEditor::toolTip(FieldCode field, int index) const {
    // A segment that cannot be read from the working copy gives no tip.
    const auto r = files_.working().read(session_.currentSegment);
    if (!r) return {};
    return toolTipText(field, index, *r, session_.fineFrequency, session_.format);
}

void TextEditor::openSegmentTimeSlider(bool ctrl) {
    const int seg = session_.currentSegment;
    // The bytes are taken before any write here, so the recordChange call at the end covers the
    // normalised text, the menu choice and the range correction together.
    const QByteArray before = files_.working().readBytes(seg);
    const QString what = "Segment Time Range";
    s_.sliderTimeMode = true;
    clearHighlights();
    s_.timeBoxHighlighted = true;
    s_.sliderField = FieldCode::SegmentTime;
    s_.sliderIndex = 0;
    ++s_.sliderSession;

    std::optional<SegmentRecord> r = readRecord(seg, "txtSeshnTime_MouseDown");
    if (!r) return;
    const QString normalised = normalizeTimeText(r->segmentTime, session_.format);
    if (normalised != r->segmentTime) {
        r->segmentTime = normalised;
        writeRecord(seg, *r, "txtSeshnTime_MouseDown");
    }
    // The range menu is offered only with Ctrl and when a popup runner is set. The record is read
    // again afterwards, so the rest works from the stored state whether or not an item was chosen.
    if (ctrl && runPopup) {
        PopupMenuModel menu = timeRangePopupMenu(*r);
        if (const auto item = runPopup(menu); item && choosePopupItem(menu, *item, *r))
            writeRecord(seg, *r, "txtSeshnTime_MouseDown");
        r = readRecord(seg, "txtSeshnTime_MouseDown");
        if (!r) return;
    }
    const NumberFormat& fmt = session_.format;
    int t = 0;
    // Times under 2 tenths are raised to 0.2 s. A time past its range's maximum moves the range
    // code to the smallest range that holds it, and the check is repeated. Above 6000 tenths,
    // which is ten minutes, the code becomes 0 and the text becomes that range's maximum.
    for (;;) {
        t = timeSliderTenths(r->segmentTime, r->timeRangeCode(), fmt);
        if (t < 2) {
            t = 2;
            r->segmentTime = QString("00:00") + fmt.decimalSeparator + "2";
        }
        if (t <= rangeMaxTenths(r->timeRangeCode())) break;
        int code = smallestRangeFor(std::min(t, 6000));
        if (t > 6000) {
            code = 0;
            r->segmentTime = rangeMaxText(0, fmt);
        }
        // Only the range bits of the flags are replaced. The other flags are kept.
        r->flags = (r->flags & ~SegmentFlag::TimeRangeMask) | uint16_t(code);
    }
    writeRecord(seg, *r, "txtSeshnTime_MouseDown");
    recordChange(seg, what, before);
    s_.view.segmentTime = r->segmentTime;
    s_.sliderPanel.placement = SliderPlacement::Time;
    // The slider starts at the corrected tenths, within the record's final range.
    placeSlider(s_.sliderPanel, sliderForTime(t, r->timeRangeCode()));
    notify();
}

void TextEditor::timeSliderMoved(int tenths) {
    const QString text = timeSliderText(tenths, session_.format);
    // Unlike the box sliders, this edit passes Follow::Time.
    editRecord(
        session_.currentSegment, fieldName(FieldCode::SegmentTime), Follow::Time,
        [&](SegmentRecord& r) { r.segmentTime = text; }, s_.sliderSession);
    s_.view.segmentTime = text;
    notify();
}

} // namespace quorvel
