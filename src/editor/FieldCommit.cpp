/*
 * Turns typed box text into record values. The text is cleaned by the number helpers, then rounded
 * and clamped according to the field. There are fallbacks for an empty box and for numbers too
 * large for 16 bits. Byte fields and pitch round halves to even. Frequency instead rounds its text
 * half up before parsing. The modulation helpers change single bits and fields of the segment flag
 * word, leaving the other bits as they are.
 */
#include "editor/FieldCommit.h"

#include "editor/SegmentView.h"
#include "session/NormalizeSegment.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// The 16-bit conversion of a cleaned number: nothing when it does not fit.
std::optional<int> toInt16(double v) {
    const double r = roundHalfEven(v);
    if (r > 32767.0) return std::nullopt;
    return static_cast<int>(r);
}

// Rounds a cleaned number text half up to `decimals` digits after the separator; the carry may
// run into the integer part ("9.995" -> "10.00").
QString roundTextHalfUp(const QString& cleaned, int decimals, QChar sep) {
    const int at = cleaned.indexOf(sep);
    // Text with no separator, or with no more than `decimals` digits after it, is returned
    // unchanged.
    if (at < 0 || cleaned.size() - at - 1 <= decimals) return cleaned;
    QString digits = cleaned.left(at) + cleaned.mid(at + 1, decimals);
    const int intLength = at;
    // Only the first dropped digit decides; "1.2349" at two decimals stays 1.23.
    const bool up = cleaned[at + 1 + decimals] >= QChar('5');
    if (up) {
        int i = digits.size() - 1;
        for (; i >= 0; --i) {
            if (digits[i] == QChar('9')) {
                digits[i] = QChar('0');
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        // Every digit was 9 and carried, so a leading 1 lengthens the integer part: "9.995" gives
        // digits "1000", split into "10" and "00".
        if (i < 0) {
            digits.prepend('1');
            return digits.left(intLength + 1) + sep + digits.mid(intLength + 1);
        }
    }
    return digits.left(intLength) + sep + digits.mid(intLength);
}

} // namespace

double roundHalfEven(double v) {
    const double f = std::floor(v);
    const double diff = v - f;
    if (diff > 0.5) return f + 1;
    if (diff < 0.5) return f;
    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -0.5 gives 0.
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1;
}

uint8_t commitByteText(const QString& text, const NumberFormat& fmt) {
    QString cleaned = cleanNumberText(text, fmt);
    if (cleaned.isEmpty()) cleaned = "0";
    const double number = cleanTextToDouble(cleaned, fmt);
    // A number above 32767 falls back to 255, and any other unfitting number to 0, before
    // clamping; "300" rounds to 300 and clamps to 255, and "2.5" gives 2.
    const int value = toInt16(number).value_or(number > 255 ? 255 : 0);
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

int commitPitchText(const QString& text, const NumberFormat& fmt) {
    const QString cleaned = cleanNumberText(text, fmt);
    // An empty box gives the lowest pitch, whereas an empty byte box reads as 0.
    if (cleaned.isEmpty()) return static_cast<int>(MinPitch);
    const double number = cleanTextToDouble(cleaned, fmt);
    const int value = toInt16(number).value_or(number > MaxPitch ? int(MaxPitch) : int(MinPitch));
    return std::clamp(value, int(MinPitch), int(MaxPitch));
}

float commitFrequencyText(const QString& text, const NumberFormat& fmt, bool fineFreq,
                          float minFreq) {
    const QString cleaned = cleanNumberText(text, fmt);
    if (cleaned.isEmpty()) return minFreq;
    const QString rounded = roundTextHalfUp(cleaned, fineFreq ? 3 : 2, fmt.decimalSeparator);
    const float value = static_cast<float>(cleanTextToDouble(rounded, fmt));
    // The limits are applied after rounding, so a value that rounds below minFreq still comes back
    // as minFreq.
    if (value < minFreq) return minFreq;
    if (value > MaxFreq) return MaxFreq;
    return value;
}

std::optional<int> soundModulationFollowCode(int listIndex, const QString& typedText) {
    // Index 0 is None and 1 to 4 are red to white. Any other index, such as -1 for no selection,
    // falls through to the typed text, which is matched after trimming and upper-casing.
    if (listIndex == 0) return -1;
    if (listIndex >= 1 && listIndex <= 4) return listIndex - 1;
    static const char* names[] = {"RED", "GREEN", "BLUE", "WHITE"};
    const QString t = typedText.trimmed().toUpper();
    if (t == "NONE") return -1;
    for (int code = 0; code < 4; ++code)
        if (t == names[code]) return code;
    return std::nullopt;
}

uint16_t withSoundModulation(uint16_t flags, int side, int followCode) {
    if (side == 0) {
        flags &= ~(SegmentFlag::LeftModOn | SegmentFlag::LeftModFollowMask);
        // The follow code is shifted by 4 bits for the left side and by 8 for the right, so code 2
        // on the right adds 512.
        if (followCode >= 0) flags |= uint16_t(followCode * 16) | SegmentFlag::LeftModOn;
    } else {
        flags &= ~(SegmentFlag::RightModOn | SegmentFlag::RightModFollowMask);
        if (followCode >= 0) flags |= uint16_t(followCode * 256) | SegmentFlag::RightModOn;
    }
    return flags;
}

uint16_t withModulationPhase(uint16_t flags, int side, const QString& boxText) {
    const uint16_t bit = side == 0 ? SegmentFlag::LeftModPhase180 : SegmentFlag::RightModPhase180;
    // Only text equal to ZeroDegrees clears the bit; any other text sets it.
    return boxText == ZeroDegrees ? uint16_t(flags & ~bit) : uint16_t(flags | bit);
}

} // namespace quorvel
