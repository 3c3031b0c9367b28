#pragma once
// The session header file (".QVh"): a count byte, then each of the six lines behind its marker
// byte (148..153), then the end marker 154. Characters are stored one byte each in the
// Windows-1252 code page the files come from.

#include "session/SessionState.h"

#include <QByteArray>

namespace quorvel {

constexpr int HeaderLineMarker0 = 148;
constexpr int HeaderEndMarker = 154;
// The count byte holds the characters plus the 7 markers, so at most 248 characters fit.
constexpr int MaxHeaderCharacters = 248;

// The Windows-1252 byte of a character, or -1 when the code page has none.
int toCp1252(QChar c);
// The character of a Windows-1252 byte; the five bytes the code page leaves unassigned (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) read as the control characters of the same number.
QChar fromCp1252(uint8_t byte);
// The byte fromCp1252 read `c` from, those five included; -1 for any other character.
int headerByteOf(QChar c);

// The byte form of a line has no escape for the marker bytes 148..154; characters that would
// encode to them (” • – — ˜ ™ š) are replaced by plain look-alikes, and characters outside the
// code page by "?". The header panel applies this as the user types.
QString sanitizeHeaderLine(const QString& line);
// Sum of the trimmed lengths of the six lines.
int headerTotalLength(const HeaderLines& lines);

QByteArray encodeHeader(const HeaderLines& lines);
// The header file of the six lines exactly as they are: not trimmed, nothing replaced, so that
// decodeHeader gives them back, as long as every character has a header byte and no line holds a
// byte that reads as a marker (headerMarkerInLine).
QByteArray encodeHeaderExactly(const HeaderLines& lines);
// The index of the first character of line `index` (0..5) whose byte decodeHeader would take for
// a marker (the next line's or the end marker), or -1 when there is none.
int headerMarkerInLine(const QString& line, int index);
// A header without the end marker reads as six empty lines.
HeaderLines decodeHeader(const QByteArray& bytes);

// What a session's header file gives the unit: its count byte n and the n bytes after it. A file
// that is no header file (none at all, shorter than 7 bytes, or without 148 as its second byte)
// stands for the empty header. A count byte that promises more than the file holds reads the
// missing bytes as zeros, so the header block keeps the length it announces and the session's
// segments stay where the unit looks for them; `warning` then says so, naming the file.
struct HeaderBlockContent {
    QByteArray bytes; // the count byte, then the bytes it counts
    QString warning;  // empty when the file was read as it stands
};
HeaderBlockContent headerBlockContent(const QByteArray& headerFile, const QString& fileName);

// The size warning shown when the header is too large for its count byte.
QString headerSizeMessage(int total);

} // namespace quorvel
