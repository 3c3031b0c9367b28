#pragma once
// Number and time texts as the user types them, in the user's own decimal separator.

#include <QChar>
#include <QString>

namespace quorvel {

// The separators found by the start-up locale test: "." and "," until it has run.
struct NumberFormat {
    QChar decimalSeparator = '.';
    QChar digitGroupSeparator = ',';
};

// Keeps the digits and the first decimal separator of a typed number (a lone group separator is
// taken as the decimal separator); returns "" when no number is left.
QString cleanNumberText(const QString& text, const NumberFormat& fmt);

// A typed segment time in the seven-character form m:ss.t, e.g. "90" -> " 1:30.0".
QString normalizeTimeText(const QString& text, const NumberFormat& fmt);

// Tenths of a second of a time text (minutes x 600 + seconds x 10, rounded).
int timeTextToTenths(const QString& text, const NumberFormat& fmt);

// The text of a number of tenths in the m:ss.t form of normalizeTimeText.
QString tenthsToTimeText(int tenths, const NumberFormat& fmt);

// A cleaned number text (digits and at most one separator) as a double.
double cleanTextToDouble(const QString& cleaned, const NumberFormat& fmt);

} // namespace quorvel
