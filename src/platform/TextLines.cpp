/*
 * Splits text into line views at any line end and joins lines back with CR LF.
 */
#include "platform/TextLines.h"

namespace quorvel {

std::vector<TextLine> splitTextLines(const QByteArray& text) {
    std::vector<TextLine> lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != '\r' && text[end] != '\n')
            ++end;
        qsizetype next = end;
        // CR followed by LF is one line end, while LF followed by CR is two: "a\n\rb" gives "a",
        // "" and "b".
        if (next < n && text[next] == '\r') ++next;
        if (next < n && text[next] == '\n') ++next;
        // The views borrow text's bytes, so text must outlive the lines.
        lines.push_back({QByteArrayView(text.constData() + start, end - start), next});
        start = next;
    }
    return lines;
}

QByteArray crLfText(const QList<QByteArray>& lines) {
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + "\r\n";
    return text;
}

} // namespace quorvel
