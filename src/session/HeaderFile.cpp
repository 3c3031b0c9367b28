/*
 * Converts the six session header lines to and from header-file bytes through the Windows-1252
 * table. sanitizeHeaderLine and encodeHeader prepare typed lines, and encodeHeaderExactly writes
 * lines as given. decodeHeader follows the markers back into lines, and headerBlockContent takes
 * the block for the unit from a file as found.
 */
#include "session/HeaderFile.h"

namespace quorvel {

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 where the code page has no character.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Called only for the marker bytes 148..154, so the one byte left, 154, takes the default.
QString lookAlike(int byte) {
    switch (byte) {
    case 148:
        return "\"";
    case 149:
        return "*";
    case 150:
    case 151:
        return "-";
    case 152:
        return "~";
    case 153:
        return "TM";
    default:
        return "s"; // 154
    }
}

} // namespace

int toCp1252(QChar c) {
    const char16_t u = c.unicode();
    // ASCII and 0xA0..0xFF have the same codes in Unicode and Windows-1252; only the 32 bytes in
    // between need the table.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (int i = 0; i < 32; ++i)
        if (Cp1252High[i] != 0 && Cp1252High[i] == u) return 0x80 + i;
    return -1;
}

QChar fromCp1252(uint8_t b) {
    if (b >= 0x80 && b < 0xA0 && Cp1252High[b - 0x80] != 0) return QChar(Cp1252High[b - 0x80]);
    return QChar(b);
}

int headerByteOf(QChar c) {
    const int b = toCp1252(c);
    if (b >= 0) return b;
    const char16_t u = c.unicode();
    // These five characters are what fromCp1252 makes of the unassigned bytes, so they map
    // straight back to their byte.
    return u >= 0x80 && u < 0xA0 && Cp1252High[u - 0x80] == 0 ? u : -1;
}

QString sanitizeHeaderLine(const QString& line) {
    QString out;
    out.reserve(line.size());
    for (QChar c : line) {
        const int b = toCp1252(c);
        // A character that encodes to a marker would split or end the line when read back, so it
        // is swapped; "TM" makes the line one character longer.
        if (b < 0)
            out += '?';
        else if (b >= HeaderLineMarker0 && b <= HeaderEndMarker)
            out += lookAlike(b);
        else
            out += c;
    }
    return out;
}

int headerTotalLength(const HeaderLines& lines) {
    int total = 0;
    for (const QString& l : lines)
        total += l.trimmed().size();
    return total;
}

QByteArray encodeHeader(const HeaderLines& lines) {
    HeaderLines stored;
    // Lines are trimmed before sanitizing, matching the trimmed lengths headerTotalLength counts.
    for (int i = 0; i < HeaderLineCount; ++i)
        stored[i] = sanitizeHeaderLine(lines[i].trimmed());
    return encodeHeaderExactly(stored);
}

QByteArray encodeHeaderExactly(const HeaderLines& lines) {
    // The first byte is only reserved here; the count goes in once the length is known.
    QByteArray out(1, '\0');
    for (int i = 0; i < HeaderLineCount; ++i) {
        out.append(char(HeaderLineMarker0 + i));
        for (QChar c : lines[i]) {
            const int b = headerByteOf(c);
            // A -1 comes only from a character with no header byte; it is written as '?'.
            out.append(char(b < 0 ? '?' : b));
        }
    }
    out.append(char(HeaderEndMarker));
    // The count byte counts what was written: a character that became two ("TM") counts twice.
    const int total = int(out.size()) - 1;
    // Example: six empty lines give 8 bytes and a count of 7, the markers alone; a total above 255
    // cannot fit the byte and is stored as 0.
    out[0] = char(total <= 255 ? total : 0);
    return out;
}

int headerMarkerInLine(const QString& line, int index) {
    // While line i is read, the marker of line i + 1 and the end marker end it; the markers of
    // the lines before are plain characters.
    const int next = HeaderLineMarker0 + index + 1;
    for (int k = 0; k < line.size(); ++k) {
        const int b = headerByteOf(line[k]);
        if (b == next || b == HeaderEndMarker) return k;
    }
    return -1;
}

HeaderLines decodeHeader(const QByteArray& bytes) {
    HeaderLines lines;
    int expected = HeaderLineMarker0;
    int current = -1; // the line being collected, -1 before the first marker
    QString collected;
    // Reading starts after the count byte, and the count is not checked against the bytes given.
    for (int i = 1; i < bytes.size(); ++i) {
        const uint8_t b = static_cast<uint8_t>(bytes[i]);
        // Markers are taken only in order; an earlier marker, or a later one other than the end
        // marker, is kept as a character of the current line.
        if (b == expected) {
            if (current >= 0) lines[current] = collected;
            collected.clear();
            if (b == HeaderEndMarker) return lines;
            current = b - HeaderLineMarker0;
            ++expected;
        } else if (b == HeaderEndMarker && expected <= HeaderEndMarker) {
            // A file that ends its header early still has all the lines it holds.
            if (current >= 0) lines[current] = collected;
            return lines;
        } else {
            // Bytes before the first marker belong to no line and are dropped when that marker
            // arrives.
            collected += fromCp1252(b);
        }
    }
    // Running off the end without the end marker throws away everything collected.
    return HeaderLines{};
}

HeaderBlockContent headerBlockContent(const QByteArray& headerFile, const QString& fileName) {
    constexpr int ShortestHeaderFile = 7;
    // Without the first line's marker as the second byte, the encoding of six empty lines is
    // returned, with no warning.
    if (headerFile.size() < ShortestHeaderFile || uint8_t(headerFile[1]) != HeaderLineMarker0)
        return {encodeHeader(HeaderLines{}), {}};
    const int count = uint8_t(headerFile[0]);
    // At most the count byte and the count bytes after it are kept; anything after them in the
    // file is ignored.
    QByteArray bytes = headerFile.left(count + 1);
    const int missing = count + 1 - int(bytes.size());
    if (missing <= 0) return {bytes, {}};
    // Example: a count of 20 in a 15-byte file leaves 6 bytes missing; zeros bring the block to 21
    // bytes, and the warning says 14 are held.
    bytes.append(missing, '\0');
    return {bytes, "The header file " + fileName + " announces " + QString::number(count) +
                       " bytes but holds only " + QString::number(count - missing) +
                       "; the missing " + QString::number(missing) + " bytes are stored as zeros."};
}

QString headerSizeMessage(int total) {
    return QString("The maximum size of the Session Header is %1 characters.\n"
                   "Currently the size of the header is %2 characters long.\n"
                   "Please edit the entries to reduce the size of the header")
        .arg(MaxHeaderCharacters)
        .arg(total);
}

} // namespace quorvel
