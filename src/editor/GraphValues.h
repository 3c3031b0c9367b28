#pragma once
// The values one graph of the graphics editor edits: which record slots its line ends stand for,
// the rules that limit a typed, stepped or dragged value, the arrow-key steps, and the texts the
// floating edit box and the tool tips show.

#include "editor/FieldCode.h"
#include "session/NumberText.h"
#include "session/SegmentRecord.h"

#include <QString>
#include <optional>

namespace quorvel {

enum class LineEnd { Start, End };

inline LineEnd otherEnd(LineEnd end) {
    return end == LineEnd::Start ? LineEnd::End : LineEnd::Start;
}

// One parameter of one LED channel (frequency to phase), or one of a sound side (pitch, volume).
struct GraphTarget {
    FieldCode parameter = FieldCode::Frequency;
    int channel = 0; // LED channel 0..3, or the sound side: 0 left, 1 right

    bool sound() const { return isSoundField(parameter); }
    // LED: the channel's start slot and channel + 4; sound: the side and side + 2.
    int slot(LineEnd end) const;
    bool operator==(const GraphTarget&) const = default;
};

struct ValueRange {
    double minimum = 0;
    double maximum = 255;
};

// What the vertical scale of a graph spans: bytes 0..255, frequency minimum..75 Hz, pitch
// 60..600 Hz.
ValueRange valueRange(FieldCode parameter, float minFrequency);

double storedValue(const SegmentRecord& r, const GraphTarget& target, LineEnd end);
// Stores a value that has been through limitValue.
void setStoredValue(SegmentRecord& r, const GraphTarget& target, LineEnd end, double value);
// The channel (or the sound) is on in this segment; a graph that is off is not edited.
bool graphEnabled(const SegmentRecord& r, const GraphTarget& target);

// The value rules: frequency minimum..75 Hz, pitch 60..600 Hz, bytes 0..255 rounded to the
// nearest (halves to even).
double limitValue(FieldCode parameter, double value, float minFrequency);
// What the floating box's text stores: an empty box means the minimum frequency, 60 Hz or 0;
// a text that is not a number stores nothing.
std::optional<double> typedValue(FieldCode parameter, const QString& text, const NumberFormat& fmt,
                                 float minFrequency);
// The arrow-key step of a parameter with the Shift and Ctrl keys.
double stepSize(FieldCode parameter, bool shift, bool ctrl);
// One arrow-key step: a value between multiples of the step moves to the neighbouring multiple
// in the key's direction (frequencies only from 1 Hz up), any other moves by the step; the
// result is limited by the value rules.
double steppedValue(FieldCode parameter, double value, bool up, bool shift, bool ctrl,
                    float minFrequency);

// The stored value as the floating box shows it.
QString rawValueText(const SegmentRecord& r, const GraphTarget& target, LineEnd end,
                     const NumberFormat& fmt);

// The description a graph's tool tip shows, e.g. "Start Red amplitude = 39 %"; for a channel
// that is off "Red channel is disabled" (and the value text "disabled").
struct GraphDescription {
    QString text;
    QString valueText;
    bool enabled = true;
};
GraphDescription describeGraph(const SegmentRecord& r, const GraphTarget& target, LineEnd end,
                               const NumberFormat& fmt);

// The name of the graph's channel or side, e.g. "Red", "Left".
QString graphChannelName(const GraphTarget& target);

} // namespace quorvel
