/*
 * Picks the number separators by parsing "3.45", then "3,45", in the given locale and taking the
 * first that yields 3.45. The log line names the decimal separator chosen, "*" when neither parse
 * worked.
 */
#include "session/LocaleTest.h"

namespace quorvel {

namespace {
bool readsAsThreeFortyFive(const QLocale& locale, const QString& text) {
    bool ok = false;
    const float value = locale.toFloat(text, &ok);
    // 345.0f / 100.0f is the float nearest 3.45, the value a parse of that text yields, so exact
    // equality can hold.
    return ok && value == 345.0f / 100.0f;
}
} // namespace

LocaleTestResult runLocaleTest(const QLocale& locale) {
    LocaleTestResult result;
    if (readsAsThreeFortyFive(locale, "3.45"))
        result.format = {'.', ','};
    else if (readsAsThreeFortyFive(locale, "3,45"))
        result.format = {',', '.'};
    else
        result.format = {'*', '*'};
    result.logLine = "Using " + QString(result.format.decimalSeparator) + " as decimal separator.";
    return result;
}

} // namespace quorvel
