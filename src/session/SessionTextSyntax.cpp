/*
 * Converts between stored values and the text of a session file. quoteText and unquoteText carry a
 * text through a code page, escaping what a reader could not see and refusing what the page cannot
 * store. floatText and readFloat give single-precision numbers that read back bit for bit, and
 * readInteger reads whole decimals. splitFields cuts a line into key=value fields and leaves
 * quoted values with their escapes, for unquoteText to resolve later. problemLines joins collected
 * line problems into one message, and nothing here keeps state between calls.
 */
#include "session/SessionTextSyntax.h"

#include "session/HeaderFile.h"

#include <QStringList>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace quorvel::sessiontext {

namespace {

// Only space and tab separate fields; any other whitespace counts as part of a key or value.
bool isBlank(QChar c) {
    return c == ' ' || c == '\t';
}

// Characters a reader could not see or that would control the terminal showing the text.
bool needsEscape(QChar c) {
    // A range test on the UTF-16 unit: the C0 controls, then DEL through the no-break space, then
    // the soft hyphen.
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0xA0) || u == 0xAD;
}

int hexDigit(QChar c) {
    if (c >= '0' && c <= '9') return c.unicode() - '0';
    if (c >= 'a' && c <= 'f') return c.unicode() - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c.unicode() - 'A' + 10;
    return -1;
}

// The ASCII bytes of a number's text; a character beyond ASCII can be part of no number.
std::optional<std::string> asciiOf(QStringView text) {
    std::string s;
    s.reserve(text.size());
    for (QChar c : text) {
        // Space and control characters are refused too, so a number with blanks around or inside
        // it fails instead of being trimmed.
        if (c.unicode() > 0x7E || c.unicode() <= 0x20) return std::nullopt;
        s += char(c.unicode());
    }
    return s;
}

} // namespace

int byteOfChar(QChar c, CodePage page) {
    if (page == CodePage::Windows1252) return headerByteOf(c);
    return c.unicode() <= 0xFF ? c.unicode() : -1;
}

QChar charOfByte(uint8_t byte, CodePage page) {
    return page == CodePage::Windows1252 ? fromCp1252(byte) : QChar(byte);
}

QString quoteText(const QString& text, CodePage page) {
    QString out = "\"";
    for (QChar c : text) {
        const int b = byteOfChar(c, page);
        // Quote and backslash are tested before the byte, so they are escaped in both pages; a
        // character the page has no byte for is copied unchanged.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b >= 0 && needsEscape(c)) {
            // Example: a tab in Latin-1 has byte 9 and is written as \x09, padded to two lowercase
            // digits.
            out += QString("\\x%1").arg(b, 2, 16, QChar('0'));
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::optional<QString> unquoteText(QStringView quoted, CodePage page, QString* why) {
    QString out;
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        QChar c = quoted[i];
        if (c == '\\') {
            // A backslash at the very end sees a null QChar as next and falls through to the
            // unknown-escape message.
            const QChar next = i + 1 < quoted.size() ? quoted[i + 1] : QChar();
            if (next == '"' || next == '\\') {
                out += next;
                ++i;
                continue;
            }
            // Both digits must be there and valid, so \x4 at the end or \xG1 counts as unknown.
            // Example: \x0a in Latin-1 gives U+000A, and i skips the x and both digits.
            if (next == 'x' && i + 3 < quoted.size() && hexDigit(quoted[i + 2]) >= 0 &&
                hexDigit(quoted[i + 3]) >= 0) {
                out += charOfByte(uint8_t(hexDigit(quoted[i + 2]) * 16 + hexDigit(quoted[i + 3])),
                                  page);
                i += 3;
                continue;
            }
            *why = "the escape \\" + QString(next) +
                   " is unknown (\\\" \\\\ and \\xNN with two hexadecimal digits are known)";
            return std::nullopt;
        }
        // A plain character is kept only when the page can store it, so every accepted text has a
        // byte for each character.
        if (byteOfChar(c, page) < 0) {
            *why = QString("the character %1 (U+%2) cannot be stored in %3")
                       .arg(c)
                       .arg(QString("%1").arg(c.unicode(), 4, 16, QChar('0')).toUpper())
                       .arg(page == CodePage::Latin1 ? "Latin-1" : "Windows-1252");
            return std::nullopt;
        }
        out += c;
    }
    return out;
}

QString floatText(float value) {
    if (std::isnan(value))
        return QString("nan:%1").arg(std::bit_cast<uint32_t>(value), 8, 16, QChar('0'));
    char buffer[32];
    // to_chars without a format gives the shortest text that reads back to the same float, and 32
    // bytes hold any float.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

std::optional<float> readFloat(QStringView text) {
    if (text.startsWith(QLatin1String("nan:"))) {
        const QStringView digits = text.mid(4);
        // Exactly eight hex digits are required, and the bits must form a NaN, so nan: followed by
        // the bits of a finite number is refused.
        if (digits.size() != 8) return std::nullopt;
        uint32_t bits = 0;
        for (QChar c : digits) {
            const int d = hexDigit(c);
            if (d < 0) return std::nullopt;
            bits = bits * 16 + uint32_t(d);
        }
        const float v = std::bit_cast<float>(bits);
        if (!std::isnan(v)) return std::nullopt;
        return v;
    }
    const auto ascii = asciiOf(text);
    if (!ascii || ascii->empty()) return std::nullopt;
    float v = 0;
    const char* end = ascii->data() + ascii->size();
    // from_chars takes fixed and exponent forms and inf or nan spellings, but never a leading
    // plus; text beyond float range sets an error code.
    const auto result = std::from_chars(ascii->data(), end, v, std::chars_format::general);
    // ptr must reach the end, so trailing characters such as in 1.5x are refused instead of
    // ignored.
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return v;
}

std::optional<long long> readInteger(QStringView text) {
    const auto ascii = asciiOf(text);
    if (!ascii || ascii->empty()) return std::nullopt;
    long long v = 0;
    const char* end = ascii->data() + ascii->size();
    // A value beyond long long sets result_out_of_range and gives nothing.
    const auto result = std::from_chars(ascii->data(), end, v, 10);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return v;
}

std::optional<std::vector<Field>> splitFields(QStringView line, QString* why) {
    std::vector<Field> fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    auto skipBlanks = [&] {
        while (i < n && isBlank(line[i]))
            ++i;
    };
    for (;;) {
        skipBlanks();
        // A # between fields ends the line, and an empty or all-blank line gives an empty list,
        // not a failure.
        if (i >= n || line[i] == '#') break;
        Field f;
        // Columns count from 1. Example: in a = 1 b="x y" the key b starts at index 6, so its
        // column is 7.
        f.column = int(i) + 1;
        const qsizetype keyStart = i;
        // The key stops at a blank, =, # or quote, so blanks may stand on either side of =.
        while (i < n && !isBlank(line[i]) && line[i] != '=' && line[i] != '#' && line[i] != '"')
            ++i;
        f.key = line.mid(keyStart, i - keyStart).toString();
        // Reached when a field starts with = or a quote; i < n here, so line[i] is that character.
        if (f.key.isEmpty()) {
            *why = "expected a key before \"" + QString(line[i]) + "\" in column " +
                   QString::number(i + 1);
            return std::nullopt;
        }
        skipBlanks();
        if (i >= n || line[i] != '=') {
            *why = "expected key=value, got " + f.key + " without \"=\"";
            return std::nullopt;
        }
        ++i;
        skipBlanks();
        if (i < n && line[i] == '"') {
            const qsizetype start = ++i;
            // A backslash skips the character after it, so \" does not close the value; a trailing
            // backslash can move i past n, which the check below also catches.
            while (i < n && line[i] != '"')
                i += line[i] == '\\' ? 2 : 1;
            if (i >= n) {
                *why = "the quoted value of " + f.key + " has no closing quote";
                return std::nullopt;
            }
            f.value = line.mid(start, i - start).toString();
            f.quoted = true;
            ++i;
            // After the closing quote only a blank, # or the end may follow, so "a"b is refused.
            if (i < n && !isBlank(line[i]) && line[i] != '#') {
                *why = "expected a blank after the closing quote of " + f.key;
                return std::nullopt;
            }
        } else {
            const qsizetype start = i;
            // An unquoted value runs to a blank or #, so it may hold =. Example: a=b=c gives key a
            // and value b=c.
            while (i < n && !isBlank(line[i]) && line[i] != '#')
                ++i;
            f.value = line.mid(start, i - start).toString();
            if (f.value.isEmpty()) {
                *why = f.key + "= has no value";
                return std::nullopt;
            }
            if (f.value.contains('"')) {
                *why = "the value of " + f.key + " has a quote inside; quote the whole value";
                return std::nullopt;
            }
        }
        fields.push_back(std::move(f));
    }
    return fields;
}

QString withoutComment(QStringView line) {
    const qsizetype hash = line.indexOf('#');
    // Cuts at the first #, even one inside quotes, then trims both ends.
    return (hash < 0 ? line : line.left(hash)).trimmed().toString();
}

} // namespace quorvel::sessiontext

namespace quorvel {

QString problemLines(const std::vector<TextProblem>& problems, int most) {
    QStringList lines;
    // Example: with most 12, 15 problems give twelve lines and then "... and 3 more problems",
    // while 13 give "... and 1 more problem".
    for (int i = 0; i < int(problems.size()) && i < most; ++i)
        lines << problems[size_t(i)].toString();
    const int more = int(problems.size()) - most;
    if (more > 0)
        lines << "... and " + QString::number(more) +
                     (more == 1 ? " more problem" : " more problems");
    return lines.join('\n');
}

} // namespace quorvel
