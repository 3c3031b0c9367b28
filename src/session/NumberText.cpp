/*
 * Parses and formats the editor's number and time texts under a NumberFormat's decimal and
 * digit-group separators. A time is a seven-character "m:ss.t" text held as whole tenths of a
 * second. normalizeTimeText repairs typed text into that form, timeTextToTenths reads it, and
 * tenthsToTimeText writes it.
 */
#include "session/NumberText.h"

#include <cmath>

namespace quorvel {

QString cleanNumberText(const QString& text, const NumberFormat& fmt) {
    QString t = text;
    // A lone group separator is taken as a mistyped decimal one; with '.' as decimal, "1,5" reads
    // as 1.5.
    if (!t.contains(fmt.decimalSeparator)) {
        const int g = t.indexOf(fmt.digitGroupSeparator);
        if (g >= 0) t[g] = fmt.decimalSeparator;
    }
    QString out;
    bool separatorSeen = false;
    bool digitSeen = false;
    for (QChar c : t) {
        if (c >= '0' && c <= '9') {
            out += c;
            digitSeen = true;
        } else if (c == fmt.decimalSeparator && !separatorSeen) {
            // Only the first decimal separator survives, and everything but digits is dropped:
            // "a1.2.3" gives "1.23".
            out += c;
            separatorSeen = true;
        }
    }
    return digitSeen ? out : QString();
}

double cleanTextToDouble(const QString& cleaned, const NumberFormat& fmt) {
    QString t = cleaned;
    t.replace(fmt.decimalSeparator, '.');
    if (t.startsWith('.')) t.prepend('0');
    return t.toDouble();
}

namespace {

QString maxTimeText(const NumberFormat& fmt) {
    return QString("10:00") + fmt.decimalSeparator + "0";
}
QString halfSecondText(const NumberFormat& fmt) {
    return QString(" 0:00") + fmt.decimalSeparator + "5";
}

QString assemble(long long minutes, long long secondsTenths, const NumberFormat& fmt) {
    QString m = QString::number(minutes);
    if (m.size() < 2) m.prepend(' ');
    // Minutes take two places, space-padded, keeping only the last two digits; assemble(1, 305)
    // gives " 1:30.5".
    m = m.right(2);
    QString s = QString::number(secondsTenths / 10);
    if (s.size() < 2) s.prepend('0');
    QString out = m + ":" + s + fmt.decimalSeparator + QString::number(secondsTenths % 10);
    return out.leftJustified(7, ' ');
}

} // namespace

QString normalizeTimeText(const QString& input, const NumberFormat& fmt) {
    QString text = input.left(7);
    // A text without a colon is read as seconds only, from its first seven characters.
    if (!text.contains(':')) text.prepend("0:");
    const int colon = text.indexOf(':');

    const QString minutesText = cleanNumberText(text.left(colon), fmt);
    const double minutesValue = minutesText.isEmpty() ? 0.0 : cleanTextToDouble(minutesText, fmt);
    // Anything above 10 minutes is capped at "10:00.0".
    if (minutesValue > 10) return maxTimeText(fmt);
    long long minutes = static_cast<long long>(minutesValue);
    // A fraction of a minute ("1.5:00") counts as the seconds it stands for, in tenths rounded
    // half to even, rather than being dropped.
    const long long minuteFractionTenths =
        std::llrint((minutesValue - static_cast<double>(minutes)) * 600.0);

    const QString secondsText = cleanNumberText(text.mid(colon + 1), fmt);
    long long wholeSeconds = 0;
    int tenth = 0;
    if (secondsText.isEmpty()) {
        // "2:" gives " 2:00.0"; a text with no digits before or after the colon gives half a
        // second.
        if (minutesValue == 0) return halfSecondText(fmt);
    } else {
        const int sep = secondsText.indexOf(fmt.decimalSeparator);
        const QString whole = sep < 0 ? secondsText : secondsText.left(sep);
        const QString fraction = sep < 0 ? QString() : secondsText.mid(sep + 1);
        wholeSeconds = whole.isEmpty() ? 0 : whole.toLongLong();
        // Only the first digit after the separator counts, so "0:12.79" is 12.7 s, truncated
        // rather than rounded.
        tenth = fraction.isEmpty() ? 0 : fraction[0].digitValue();
    }
    long long seconds = wholeSeconds * 10 + tenth + minuteFractionTenths;
    // Seconds of a minute or more carry into the minutes: "0:75" gives 750 tenths, then " 1:15.0".
    while (seconds > 599) {
        if (minutes > 10) return maxTimeText(fmt);
        seconds -= 600;
        ++minutes;
    }
    // A time of zero becomes half a second, never " 0:00.0".
    if (minutes == 0 && seconds == 0) return halfSecondText(fmt);
    return assemble(minutes, seconds, fmt);
}

int timeTextToTenths(const QString& text, const NumberFormat& fmt) {
    const int colon = text.indexOf(':');
    const QString minutesText = cleanNumberText(colon < 0 ? QString() : text.left(colon), fmt);
    const QString secondsText = cleanNumberText(colon < 0 ? text : text.mid(colon + 1), fmt);
    const double minutes = minutesText.isEmpty() ? 0 : cleanTextToDouble(minutesText, fmt);
    const double seconds = secondsText.isEmpty() ? 0 : cleanTextToDouble(secondsText, fmt);
    // Example: " 1:30.5" gives 600 + 305 = 905 tenths; values above 10^9 are capped so the cast to
    // int cannot overflow.
    const double tenths = std::round(minutes * 600 + seconds * 10);
    return tenths > 1e9 ? 1000000000 : static_cast<int>(tenths);
}

QString tenthsToTimeText(int tenths, const NumberFormat& fmt) {
    // Splits tenths into whole minutes and tenths within the minute: 905 gives " 1:30.5".
    return assemble(tenths / 600, tenths % 600, fmt);
}

} // namespace quorvel
