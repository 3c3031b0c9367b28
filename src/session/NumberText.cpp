#include "session/NumberText.h"

#include <cmath>

namespace quorvel {

QString CleanNumberText(const QString& text, const NumberFormat& fmt) {
    QString t = text;
    if (!t.contains(fmt.DecimalSeparator)) {
        const int g = t.indexOf(fmt.DigitGroupSeparator);
        if (g >= 0) t[g] = fmt.DecimalSeparator;
    }
    QString out;
    bool separatorSeen = false;
    bool digitSeen = false;
    for (QChar c : t) {
        if (c >= '0' && c <= '9') {
            out += c;
            digitSeen = true;
        } else if (c == fmt.DecimalSeparator && !separatorSeen) {
            out += c;
            separatorSeen = true;
        }
    }
    return digitSeen ? out : QString();
}

double CleanTextToDouble(const QString& cleaned, const NumberFormat& fmt) {
    QString t = cleaned;
    t.replace(fmt.DecimalSeparator, '.');
    if (t.startsWith('.')) t.prepend('0');
    return t.toDouble();
}

namespace {

QString maxTimeText(const NumberFormat& fmt) { return QString("10:00") + fmt.DecimalSeparator + "0"; }
QString halfSecondText(const NumberFormat& fmt) {
    return QString(" 0:00") + fmt.DecimalSeparator + "5";
}

QString assemble(long long minutes, long long secondsTenths, const NumberFormat& fmt) {
    QString m = QString::number(minutes);
    if (m.size() < 2) m.prepend(' ');
    m = m.right(2);
    QString s = QString::number(secondsTenths / 10);
    if (s.size() < 2) s.prepend('0');
    QString out = m + ":" + s + fmt.DecimalSeparator + QString::number(secondsTenths % 10);
    return out.leftJustified(7, ' ');
}

} // namespace

QString TimeNormalise(const QString& input, const NumberFormat& fmt) {
    QString text = input.left(7);
    if (!text.contains(':')) text.prepend("0:");
    const int colon = text.indexOf(':');

    const QString minutesText = CleanNumberText(text.left(colon), fmt);
    const double minutesValue = minutesText.isEmpty() ? 0.0 : CleanTextToDouble(minutesText, fmt);
    if (minutesValue > 10) return maxTimeText(fmt);
    long long minutes = static_cast<long long>(minutesValue);

    const QString secondsText = CleanNumberText(text.mid(colon + 1), fmt);
    long long wholeSeconds = 0;
    int tenth = 0;
    if (secondsText.isEmpty()) {
        if (minutes == 0) return halfSecondText(fmt);
    } else {
        const int sep = secondsText.indexOf(fmt.DecimalSeparator);
        const QString whole = sep < 0 ? secondsText : secondsText.left(sep);
        const QString fraction = sep < 0 ? QString() : secondsText.mid(sep + 1);
        wholeSeconds = whole.isEmpty() ? 0 : whole.toLongLong();
        tenth = fraction.isEmpty() ? 0 : fraction[0].digitValue();
    }
    long long seconds = wholeSeconds * 10 + tenth;
    while (seconds > 599) {
        if (minutes > 10) return maxTimeText(fmt);
        seconds -= 600;
        ++minutes;
    }
    if (minutes == 0 && seconds == 0) return halfSecondText(fmt);
    return assemble(minutes, seconds, fmt);
}

int TimeTextToTenths(const QString& text, const NumberFormat& fmt) {
    const int colon = text.indexOf(':');
    const QString minutesText = CleanNumberText(colon < 0 ? QString() : text.left(colon), fmt);
    const QString secondsText = CleanNumberText(colon < 0 ? text : text.mid(colon + 1), fmt);
    const double minutes = minutesText.isEmpty() ? 0 : CleanTextToDouble(minutesText, fmt);
    const double seconds = secondsText.isEmpty() ? 0 : CleanTextToDouble(secondsText, fmt);
    const double tenths = std::round(minutes * 600 + seconds * 10);
    return tenths > 1e9 ? 1000000000 : static_cast<int>(tenths);
}

QString TenthsToTimeText(int tenths, const NumberFormat& fmt) {
    return assemble(tenths / 600, tenths % 600, fmt);
}

} // namespace quorvel
