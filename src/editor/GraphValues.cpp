/*
 * Works out, for one graph of the graphics editor, which record slot each line end reads and
 * writes, and the limits and rounding that a typed, stepped or dragged value goes through before
 * it is stored. limitValue is the shared gate: typedValue and steppedValue both end in it, and
 * setStoredValue expects its output. The display helpers turn stored numbers into the floating
 * box's raw text and into the tool tip's labelled description. describeGraph checks graphEnabled
 * first, so a switched-off channel or sound reports itself instead of a value.
 */
#include "editor/GraphValues.h"

#include "editor/FieldCommit.h"
#include "editor/SegmentView.h"
#include "editor/ToolTips.h"
#include "session/NormalizeSegment.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// Indexed by GraphTarget::channel; graphChannelName masks the channel so the index stays within
// these arrays.
const char* const ledChannelNames[] = {"Red", "Green", "Blue", "White"};
const char* const soundSideNames[] = {"Left", "Right"};

// Whether v lies on a multiple of step, allowing for the single-precision values of the record.
bool onMultiple(double v, double step) {
    // The tolerance scales with the quotient, e.g. v 0.3 and step 0.1 give q just under 3, which
    // counts as a multiple; otherwise stepping up would land on 0.3 again.
    const double q = v / step;
    return std::fabs(q - std::round(q)) <= 1e-6 * std::max(1.0, std::fabs(q));
}

// Any other field code gets an empty label.
QString parameterLabel(FieldCode parameter) {
    switch (parameter) {
    case FieldCode::Frequency:
        return "frequency = ";
    case FieldCode::Amplitude:
        return "amplitude = ";
    case FieldCode::DcOffset:
        return "DC offset = ";
    case FieldCode::DutyCycle:
        return "duty cycle = ";
    case FieldCode::Phase:
        return "phase = ";
    case FieldCode::Pitch:
        return "sound frequncy = "; // spelt as users' documentation quotes it
    case FieldCode::Volume:
        return "sound volume = ";
    default:
        return {};
    }
}

// Byte values are shown as scaled whole numbers: 255 reads as 100 % for a plain byte and as 360
// deg. for phase, and a DC offset of 127 reads as 0 %.
QString displayValue(FieldCode parameter, double v, const NumberFormat& fmt) {
    switch (parameter) {
    case FieldCode::Frequency:
        return frequencyText(float(v), fmt) + " Hz";
    case FieldCode::Pitch:
        return pitchText(float(v), fmt) + " Hz";
    case FieldCode::DcOffset:
        return wholeNumberText((v - 127) / 5.11) + " %";
    case FieldCode::Phase:
        return wholeNumberText(v * 3.6 / 2.55) + " deg.";
    default:
        return wholeNumberText(v / 2.55) + " %";
    }
}

} // namespace

// Start slots come first and the end slots follow all channels (or both sound sides), e.g. the
// right sound side's end is slot 1 + SoundSides.
int GraphTarget::slot(LineEnd end) const {
    if (end == LineEnd::Start) return channel;
    return channel + (sound() ? SoundSides : LedChannels);
}

// Only frequency depends on the session's minimum; every byte field shares 0..255.
ValueRange valueRange(FieldCode parameter, float minFrequency) {
    if (parameter == FieldCode::Frequency) return {minFrequency, MaxFreq};
    if (parameter == FieldCode::Pitch) return {MinPitch, MaxPitch};
    return {0, 255};
}

double storedValue(const SegmentRecord& r, const GraphTarget& t, LineEnd end) {
    const int slot = t.slot(end);
    if (t.parameter == FieldCode::Frequency) return r.frequency[slot];
    if (t.parameter == FieldCode::Pitch) return r.pitch[slot];
    // A parameter for which byteSlot finds no slot reads as 0.
    const uint8_t* byte = byteSlot(t.parameter, slot, r);
    return byte ? *byte : 0;
}

// Bytes are clamped to 0..255 before the narrowing cast, so an out-of-range value cannot wrap; a
// parameter without a byte slot stores nothing.
void setStoredValue(SegmentRecord& r, const GraphTarget& t, LineEnd end, double value) {
    const int slot = t.slot(end);
    if (t.parameter == FieldCode::Frequency) {
        r.frequency[slot] = static_cast<float>(value);
    } else if (t.parameter == FieldCode::Pitch) {
        r.pitch[slot] = static_cast<float>(value);
    } else if (uint8_t* byte = byteSlot(t.parameter, slot, r)) {
        *byte = static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
    }
}

bool graphEnabled(const SegmentRecord& r, const GraphTarget& t) {
    // Both sound sides share the one sound switch; each LED graph uses its own channel's switch.
    return t.sound() ? r.soundActive != 0 : r.channelActive[t.channel] != 0;
}

double limitValue(FieldCode parameter, double value, float minFrequency) {
    const ValueRange range = valueRange(parameter, minFrequency);
    // NaN would pass through std::clamp unchanged, so it is mapped to the range's minimum first.
    if (std::isnan(value)) return range.minimum;
    value = std::clamp(value, range.minimum, range.maximum);
    if (parameter == FieldCode::Frequency || parameter == FieldCode::Pitch) return value;
    // Bytes round halves to even after clamping, e.g. 126.5 stores 126 and 127.5 stores 128.
    return roundHalfEven(value);
}

std::optional<double> typedValue(FieldCode parameter, const QString& text, const NumberFormat& fmt,
                                 float minFrequency) {
    QString t = text.trimmed();
    if (t.isEmpty()) {
        if (parameter == FieldCode::Frequency) return minFrequency;
        if (parameter == FieldCode::Pitch) return MinPitch;
        return 0.0;
    }
    // As in the text editor, a lone group separator stands for the decimal separator.
    if (!t.contains(fmt.decimalSeparator)) t.replace(fmt.digitGroupSeparator, fmt.decimalSeparator);
    t.replace(fmt.decimalSeparator, '.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Infinite results are refused like non-numbers rather than clamped to the range.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return limitValue(parameter, v, minFrequency);
}

double stepSize(FieldCode parameter, bool shift, bool ctrl) {
    struct Steps {
        double plain, shift, ctrl, both;
    };
    static constexpr Steps frequency{0.1, 10, 1, 5};
    static constexpr Steps pitch{1, 100, 10, 50};
    static constexpr Steps byte{1, 64, 4, 16};
    const Steps& s = parameter == FieldCode::Frequency ? frequency
                     : parameter == FieldCode::Pitch   ? pitch
                                                       : byte;
    // Shift with Ctrl has its own step, e.g. 16 for a byte, between the Ctrl and the Shift step.
    if (shift && ctrl) return s.both;
    if (shift) return s.shift;
    if (ctrl) return s.ctrl;
    return s.plain;
}

double steppedValue(FieldCode parameter, double value, bool up, bool shift, bool ctrl,
                    float minFrequency) {
    const double step = stepSize(parameter, shift, ctrl);
    // Below 1 Hz a frequency keeps its fraction and moves by the step, e.g. 0.55 up by 0.1 gives
    // 0.65.
    const bool movesToMultiple = parameter != FieldCode::Frequency || value >= 1.0;
    const double q = value / step;
    // Between multiples the value snaps to the neighbouring one, e.g. byte 130 with Ctrl (step 4)
    // goes up to 132 or down to 128; on a multiple it moves one whole step, e.g. frequency 2.4 up
    // by 0.1 gives 2.5.
    double next;
    if (movesToMultiple && !onMultiple(value, step))
        next = (up ? std::ceil(q) : std::floor(q)) * step;
    else if (movesToMultiple)
        next = (std::round(q) + (up ? 1 : -1)) * step; // exact multiples, no drift
    else
        next = value + (up ? step : -step);
    return limitValue(parameter, next, minFrequency);
}

QString rawValueText(const SegmentRecord& r, const GraphTarget& t, LineEnd end,
                     const NumberFormat& fmt) {
    const double v = storedValue(r, t, end);
    if (t.parameter == FieldCode::Frequency) return frequencyText(float(v), fmt);
    if (t.parameter == FieldCode::Pitch) return pitchText(float(v), fmt);
    // Byte values are whole numbers, so the int conversion shows them unchanged.
    return QString::number(int(v));
}

QString graphChannelName(const GraphTarget& t) {
    return t.sound() ? soundSideNames[t.channel & 1] : ledChannelNames[t.channel & 3];
}

GraphDescription describeGraph(const SegmentRecord& r, const GraphTarget& t, LineEnd end,
                               const NumberFormat& fmt) {
    // A disabled graph returns before any value is read, with enabled false so callers can tell it
    // apart.
    if (!graphEnabled(r, t)) {
        const QString what = t.sound() ? QString("sound ") : graphChannelName(t) + " channel ";
        return {what + "is disabled", "disabled", false};
    }
    const QString value = displayValue(t.parameter, storedValue(r, t, end), fmt);
    // The end is named "Start " or "Final ", so a text reads e.g. "Final Left sound volume = "
    // followed by the value.
    const QString position = end == LineEnd::Start ? "Start " : "Final ";
    return {position + graphChannelName(t) + " " + parameterLabel(t.parameter) + value, value,
            true};
}

} // namespace quorvel
