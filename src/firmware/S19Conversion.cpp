#include "firmware/S19Conversion.h"

#include "firmware/CodeUpdateLine.h"

#include <optional>
#include <vector>

namespace quorvel {

namespace {

constexpr int PageSize = 512;
// The unit's own loader lives from here on; the update never touches it.
constexpr int ConversionLimit = 0xF000;

// Splits at CR LF, LF or CR; a line end at the very end of the text adds no empty line. Blanks at
// the end of a line carry nothing and are dropped.
QList<QByteArrayView> splitLines(const QByteArray& text) {
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    auto add = [&](qsizetype end) {
        while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t'))
            --end;
        lines.append(QByteArrayView(text.constData() + start, end - start));
    };
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        add(i);
        if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) add(n);
    return lines;
}

using Outcome = std::optional<S19Outcome>; // nothing: the conversion goes on

// Places the bytes of successive records into erase and program lines.
class Converter {
  public:
    explicit Converter(QList<QByteArray>& lines) : lines_(lines) {}

    Outcome take(QByteArrayView line, int lineNumber, const NonHexPrompt& onNonHex) {
        if (line.startsWith("S9")) return finish();
        if (!line.startsWith("S1")) return S19Outcome::FormatError; // the pending line is dropped
        const S1Parse parsed = parseS1Line(line, lineNumber, onNonHex);
        switch (parsed.problem) {
        case S1Problem::None:
            return place(parsed.record);
        case S1Problem::Malformed:
            return S19Outcome::FormatError;
        case S1Problem::BadChecksum:
            return S19Outcome::BadChecksum;
        case S1Problem::Aborted:
            return S19Outcome::NonHexAborted;
        }
        return S19Outcome::FormatError;
    }

  private:
    Outcome place(const S1Record& record) {
        const int address = record.address;
        if (address >= ConversionLimit) return finish();
        if (record.data.empty()) return std::nullopt;
        if (address >= nextPageBoundary_) {
            if (auto stop = openPage(address)) return stop;
        } else if (address < currentAddress_) {
            return S19Outcome::OutOfOrder;
        } else if (address > currentAddress_) {
            writePending();
            currentAddress_ = address;
        }
        for (uint8_t byte : record.data) {
            if (currentAddress_ == nextPageBoundary_) {
                if (currentAddress_ >= ConversionLimit) return finish();
                if (auto stop = openPage(currentAddress_)) return stop;
            }
            if (pending_.empty()) recordStart_ = currentAddress_;
            pending_.push_back(byte);
            ++currentAddress_;
            if (pending_.size() == static_cast<size_t>(MaxProgramBytes)) writePending();
        }
        return std::nullopt;
    }

    Outcome finish() {
        writePending();
        return S19Outcome::Completed;
    }

    Outcome openPage(int address) {
        writePending();
        lines_.append(eraseLine(static_cast<uint16_t>(address)));
        nextPageBoundary_ = (address / PageSize + 1) * PageSize;
        currentAddress_ = address;
        // The erase line stays in the lines for inspection; a stopped conversion keeps no file.
        if (address % PageSize != 0) return S19Outcome::OddBoundary;
        return std::nullopt;
    }

    void writePending() {
        if (pending_.empty()) return;
        lines_.append(programLine(static_cast<uint16_t>(recordStart_), pending_));
        pending_.clear();
    }

    QList<QByteArray>& lines_;
    std::vector<uint8_t> pending_;
    int recordStart_ = 0;
    int nextPageBoundary_ = 0; // no page opened yet
    int currentAddress_ = 0;
};

} // namespace

QByteArray S19Conversion::fileBytes() const {
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

S19Conversion convertS19(const QByteArray& text, const NonHexPrompt& onNonHex) {
    S19Conversion result;
    Converter converter(result.lines);
    int lineNumber = 0;
    for (QByteArrayView line : splitLines(text)) {
        ++lineNumber;
        if (const Outcome outcome = converter.take(line, lineNumber, onNonHex)) {
            result.outcome = *outcome;
            if (*outcome != S19Outcome::Completed) result.stopLine = lineNumber;
            return result;
        }
    }
    result.outcome = S19Outcome::MissingEnd;
    return result;
}

QString s19OutcomeMessage(const S19Conversion& conversion) {
    const QString terminated = QStringLiteral("\nConversion terminated!");
    const QString line = QString::number(conversion.stopLine);
    switch (conversion.outcome) {
    case S19Outcome::Completed:
    case S19Outcome::NonHexAborted:
        return {};
    case S19Outcome::FormatError:
        return "Line in the S19 file was not of expected format" + terminated;
    case S19Outcome::OddBoundary:
        return QStringLiteral("S19 file has odd data boundary, cannot process");
    case S19Outcome::BadChecksum:
        return "Line " + line + " of the S19 file has a wrong checksum" + terminated;
    case S19Outcome::OutOfOrder:
        return "Line " + line + " of the S19 file goes back to an address already converted" +
               terminated;
    case S19Outcome::MissingEnd:
        return "The S19 file ends without its S9 record" + terminated;
    }
    return {};
}

QString nonHexPromptText(QChar character) {
    return "A nonHEX value ( " + QString(character) +
           " )was encountered during the conversion.\n"
           "Select <OK> to treat as a ZERO and continue.\n"
           "Select <Cancel> to abort conversion.";
}

QString nonHexPromptTitle() {
    return QStringLiteral("Convert S19 file error!");
}

} // namespace quorvel
