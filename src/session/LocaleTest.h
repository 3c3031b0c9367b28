#pragma once
// Finds the decimal and digit-group separators of the user's locale by parsing "3.45" and
// "3,45" the way the locale reads numbers.

#include "session/NumberText.h"

#include <QLocale>
#include <QString>

namespace quorvel {

struct LocaleTestResult {
    NumberFormat format; // "*" for both separators when neither text reads as 3.45
    QString logLine;     // "Using " + separator + " as decimal separator."
};

LocaleTestResult runLocaleTest(const QLocale& locale = QLocale::system());

} // namespace quorvel
