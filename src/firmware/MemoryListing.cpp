#include "firmware/MemoryListing.h"

#include <QTime>
#include <algorithm>

namespace quorvel {

namespace {

constexpr int BytesOnFirstLine = 32;
const char* const LineEnd = "\r\n";
// The label "2A00 : " is seven characters wide; the second line starts under the first byte.
constexpr int LabelWidth = 7;
// Text after a print-zone comma starts on the next multiple of 14 columns.
constexpr int PrintZone = 14;

QString hexByte(uint8_t b) {
    return QString("%1").arg(b, 2, 16, QChar('0')).toUpper();
}

} // namespace

QString memoryBlockListing(int address, const QByteArray& data) {
    QString text = hexByte(static_cast<uint8_t>((address >> 8) & 0xFF)) +
                   hexByte(static_cast<uint8_t>(address & 0xFF)) + " : ";
    if (!data.isEmpty() &&
        std::all_of(data.begin(), data.end(), [](char b) { return uint8_t(b) == 0xFF; }))
        return text + "FF ..." + LineEnd;
    for (qsizetype i = 0; i < data.size(); ++i) {
        text += hexByte(static_cast<uint8_t>(data[i]));
        if (i == BytesOnFirstLine - 1 && i + 1 < data.size())
            text += LineEnd + QString(LabelWidth, ' ');
        else
            text += ' ';
    }
    return text + LineEnd;
}

QString dumpHeaderLine(const QDate& date, float timeOfDay) {
    QString text = QStringLiteral("Quorvel upload.");
    text += QString(PrintZone - text.size() % PrintZone, ' ');
    const QTime time = QTime(0, 0).addMSecs(static_cast<int>(timeOfDay * 1000.0f));
    return text + date.toString("yyyy-MM-dd") + " " + time.toString("hh:mm:ss") + LineEnd;
}

} // namespace quorvel
