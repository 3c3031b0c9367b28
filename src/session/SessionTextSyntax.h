#pragma once
// The pieces a session text is made of (docs/guide/sessions-as-text.md): numbers that read back
// to the very bits they were written from, quoted texts in the code page of the file that stores
// them, and lines of key=value fields. Nothing here depends on the locale.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <vector>

namespace quorvel {

// Where a problem in a text lies (its line, from 1) and what was expected there.
struct TextProblem {
    int line = 0;
    QString text;

    QString toString() const { return "line " + QString::number(line) + ": " + text; }
    bool operator==(const TextProblem&) const = default;
};

// The problems one a line ("line 3: ..."), as a message box lists them: the first `most`, then
// how many more there are.
QString problemLines(const std::vector<TextProblem>& problems, int most = 12);

namespace sessiontext {

// How a stored text's characters map to its bytes: segment times are Latin-1, header lines
// Windows-1252 (HeaderFile.h).
enum class CodePage { Latin1, Windows1252 };

// The byte that stores `c`, or -1 when the page has none.
int byteOfChar(QChar c, CodePage page);
QChar charOfByte(uint8_t byte, CodePage page);

// A stored text between double quotes. A quote, a backslash and every character that would be a
// control character or invisible (U+0000..U+001F, U+007F..U+00A0, U+00AD; so also the five bytes
// Windows-1252 leaves unassigned) are written as \" \\ and \xNN, NN being the stored byte.
QString quoteText(const QString& text, CodePage page);
// What is between the quotes, back as the stored text; nothing, with the reason in `why`, for a
// bad escape or a character the page cannot store.
std::optional<QString> unquoteText(QStringView quoted, CodePage page, QString* why);

// The shortest decimal text that reads back to the same single-precision value ("0.1", "75",
// "1e-05", "-0", "inf"); a NaN as "nan:" and its eight hexadecimal bit digits, so that even its
// payload comes back.
QString floatText(float value);
// Such a text (or any decimal number with a point, e.g. "10.50"); nothing when it is none or lies
// beyond the single-precision range.
std::optional<float> readFloat(QStringView text);
// A whole decimal number with an optional leading minus; nothing for anything else.
std::optional<long long> readInteger(QStringView text);

struct Field {
    QString key;
    QString value; // as written; for a quoted value, what lies between the quotes (escapes kept)
    bool quoted = false;
    int column = 0; // of the key, from 1
};

// The fields of a line: `key=value` or `key = value`, separated by blanks; a value with blanks is
// quoted. A `#` outside quotes starts a comment that runs to the end of the line. Nothing, with
// the reason in `why`, when the line is not made of such fields.
std::optional<std::vector<Field>> splitFields(QStringView line, QString* why);
// The line without its comment, trimmed.
QString withoutComment(QStringView line);

} // namespace sessiontext
} // namespace quorvel
