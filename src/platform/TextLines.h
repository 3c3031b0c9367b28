#pragma once
// The lines of a text file, whatever its line ends: the program writes CR LF, but files pass
// through editors and other systems that leave LF or a lone CR, and every reader must see the same
// lines in all three.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <vector>

namespace quorvel {

struct TextLine {
    QByteArrayView text; // without its line end; points into the text it was split from
    qsizetype end = 0;   // offset just after the line's end (the next line's start)
};

// Splits at CR LF, LF or CR. A line end at the very end of the text starts no further line, so a
// text that ends with its line end gives no empty last line.
std::vector<TextLine> splitTextLines(const QByteArray& text);

// The lines joined with CR LF after each, as the program's stored text files are written.
QByteArray crLfText(const QList<QByteArray>& lines);

} // namespace quorvel
