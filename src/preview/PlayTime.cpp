/*
 * Parses typed times by reading the last colon-separated part as decimal seconds and each earlier
 * part, right to left, as a whole number worth 60 times the part after it.
 */
#include "preview/PlayTime.h"

#include <QRegularExpression>
#include <QStringList>

namespace quorvel {

std::optional<double> secondsOfTimeText(const QString& text) {
    static const QRegularExpression whole("^\\d+$");
    static const QRegularExpression decimal("^(\\d+(\\.\\d*)?|\\.\\d+)$");
    const QStringList parts = text.trimmed().split(':');
    if (parts.size() > 3 || !decimal.match(parts.back()).hasMatch()) return std::nullopt;
    const double seconds = parts.back().toDouble();
    if (parts.size() > 1 && seconds >= 60) return std::nullopt;
    double total = seconds;
    double unit = 60;
    // "1:15.5" gives 15.5 + 1 x 60 = 75.5; "1:60" fails; the first part has no upper limit.
    for (qsizetype i = parts.size() - 2; i >= 0; --i, unit *= 60) {
        if (!whole.match(parts[i]).hasMatch()) return std::nullopt;
        const double v = parts[i].toDouble();
        if (i > 0 && v >= 60) return std::nullopt; // minutes between hours and seconds
        total += v * unit;
    }
    return total;
}

} // namespace quorvel
