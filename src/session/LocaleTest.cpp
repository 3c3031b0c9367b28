#include "session/LocaleTest.h"

namespace quorvel {

namespace {
bool ReadsAsThreeFortyFive(const QLocale& locale, const QString& text) {
    bool ok = false;
    const float value = locale.toFloat(text, &ok);
    return ok && value == 345.0f / 100.0f;
}
} // namespace

LocaleTestResult RunLocaleTest(const QLocale& locale) {
    LocaleTestResult result;
    if (ReadsAsThreeFortyFive(locale, "3.45"))
        result.format = {'.', ','};
    else if (ReadsAsThreeFortyFive(locale, "3,45"))
        result.format = {',', '.'};
    else
        result.format = {'*', '*'};
    result.logLine = "Using " + QString(result.format.DecimalSeparator) + " as decimal separator.";
    return result;
}

} // namespace quorvel
