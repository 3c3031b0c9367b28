/*
 * Converts the text of an S-record file into code-update lines. Each S1 record's bytes are placed
 * at their addresses; each code page that is reached gets an erase line first; and contiguous
 * bytes are gathered into program lines of at most MaxProgramBytes. convertS19 feeds the lines,
 * with trailing blanks removed, one by one to a Converter. The Converter stops at the first
 * problem or at the first byte reaching LoaderStart; after the S9 end record it keeps checking
 * that the remaining lines are blank. The result keeps the lines, the placed byte runs merged by
 * address, the outcome and the line where it stopped.
 */
#include "firmware/S19Conversion.h"

#include "firmware/CodeUpdateLine.h"
#include "platform/HexText.h"
#include "platform/TextLines.h"

#include <optional>

namespace quorvel {

namespace {

const QString WhatTheFileHolds =
    QStringLiteral("the file must hold S1 data records and an S9 end record");

// Blanks at the end of a line carry nothing and are dropped.
QByteArrayView withoutTrailingBlanks(QByteArrayView line) {
    while (!line.isEmpty() && (line.back() == ' ' || line.back() == '\t'))
        line.chop(1);
    return line;
}

// Why a line that is neither an S1 nor an S9 record is not accepted.
QString notARecord(QByteArrayView line) {
    if (line.isEmpty()) return "the line is empty; " + WhatTheFileHolds;
    // An S followed by a digit counts as a record of another type, which the text names, with S0
    // marked as a header.
    if (line.size() >= 2 && line[0] == 'S' && line[1] >= '0' && line[1] <= '9') {
        const QString type = QString::fromLatin1(line.first(2));
        return type + (type == "S0" ? " header" : "") + " records are not accepted; " +
               WhatTheFileHolds;
    }
    return "the line is no S-record; " + WhatTheFileHolds;
}

struct Stop {
    S19Outcome outcome;
    QString problem;
};
using Outcome = std::optional<Stop>; // nothing: the conversion goes on

// Places the bytes of successive records into erase and program lines.
class Converter {
  public:
    explicit Converter(S19Conversion& result) : result_(result) {}

    Outcome take(QByteArrayView line, int lineNumber, const NonHexPrompt& onNonHex) {
        // After S9 only empty lines (blanks already stripped) are accepted; anything else stops
        // the conversion.
        if (ended_) {
            if (line.isEmpty()) return std::nullopt;
            return Stop{S19Outcome::FormatError, "nothing may follow the S9 end record"};
        }
        const bool end = line.startsWith("S9");
        if (!end && !line.startsWith("S1"))
            return Stop{S19Outcome::FormatError, notARecord(line)}; // the pending line is dropped
        // The end record has no data and nobody is asked about it: any damage refuses it.
        const S1Parse parsed = parseRecordLine(line, lineNumber, end ? nullptr : onNonHex);
        switch (parsed.problem) {
        case S1Problem::None:
            break;
        case S1Problem::Malformed:
            return Stop{S19Outcome::FormatError, parsed.detail};
        case S1Problem::BadChecksum:
            return Stop{S19Outcome::BadChecksum, parsed.detail};
        case S1Problem::Aborted:
            // A declined non-hex prompt stops with no problem text, and s19OutcomeMessage then
            // returns nothing for it.
            return Stop{S19Outcome::NonHexAborted, {}};
        }
        if (!end) return place(parsed.record);
        if (!parsed.record.data.empty())
            return Stop{S19Outcome::FormatError,
                        "the S9 end record holds data; it holds only its address"};
        // The S9 record flushes the last gathered bytes as a program line before the end is
        // marked.
        writePending();
        ended_ = true; // the lines after it are still read: they must be blank
        return std::nullopt;
    }

    bool ended() const { return ended_; }

  private:
    Outcome place(const S1Record& record) {
        const int address = record.address;
        // A record at or above LoaderStart ends the conversion as Completed, with everything
        // before it written; the rest of the file, S9 included, is not read.
        if (address >= LoaderStart) return finish();
        // A record with no data changes neither the address nor the page.
        if (record.data.empty()) return std::nullopt;
        // At or past the page boundary a new page opens; since the boundary starts at 0, the first
        // data record always opens one.
        if (address >= nextPageBoundary_) {
            if (auto stop = openPage(address)) return stop;
        } else if (address < currentAddress_) {
            return Stop{S19Outcome::OutOfOrder, "it starts at " + hexAddress(address) + ", below " +
                                                    hexAddress(currentAddress_) +
                                                    " where the data before it ended"};
        } else if (address > currentAddress_) {
            writePending();
            currentAddress_ = address;
        }
        for (uint8_t byte : record.data) {
            // Bytes that run over the page end open the next page in place, with its erase line,
            // unless that page starts at or above LoaderStart.
            if (currentAddress_ == nextPageBoundary_) {
                if (currentAddress_ >= LoaderStart) return finish();
                if (auto stop = openPage(currentAddress_)) return stop;
            }
            if (pending_.empty()) recordStart_ = currentAddress_;
            pending_.push_back(byte);
            ++currentAddress_;
            // A full program line is written at once, so no line exceeds MaxProgramBytes; the next
            // byte starts a new line at currentAddress_.
            if (pending_.size() == static_cast<size_t>(MaxProgramBytes)) writePending();
        }
        return std::nullopt;
    }

    Outcome finish() {
        writePending();
        return Stop{S19Outcome::Completed, {}};
    }

    Outcome openPage(int address) {
        writePending();
        result_.lines.append(eraseLine(static_cast<uint16_t>(address)));
        // Rounds address down to a page multiple and adds one page: for a page size P, any address
        // from 3P to 4P-1 gives 4P.
        nextPageBoundary_ = (address / CodePageSize + 1) * CodePageSize;
        currentAddress_ = address;
        // The erase line stays in the lines for inspection; a stopped conversion keeps no file.
        if (address % CodePageSize != 0)
            return Stop{S19Outcome::OddBoundary, "its data start at " + hexAddress(address) +
                                                     ", not at the start of page " +
                                                     hexAddress(address - address % CodePageSize)};
        return std::nullopt;
    }

    void writePending() {
        if (pending_.empty()) return;
        result_.lines.append(programLine(static_cast<uint16_t>(recordStart_), pending_));
        const QByteArray bytes(reinterpret_cast<const char*>(pending_.data()),
                               qsizetype(pending_.size()));
        auto& placed = result_.placed;
        // A run that starts where the previous run ends is appended to it, so placed holds
        // contiguous runs in rising address order even when program lines break at MaxProgramBytes
        // or at a page.
        if (!placed.empty() && placed.back().first + placed.back().second.size() == recordStart_)
            placed.back().second += bytes;
        else
            placed.push_back({recordStart_, bytes});
        pending_.clear();
    }

    S19Conversion& result_;
    std::vector<uint8_t> pending_;
    int recordStart_ = 0;
    int nextPageBoundary_ = 0; // no page opened yet
    int currentAddress_ = 0;
    bool ended_ = false; // the S9 record was read
};

} // namespace

QByteArray S19Conversion::fileBytes() const {
    return crLfText(lines);
}

S19Conversion convertS19(const QByteArray& text, const NonHexPrompt& onNonHex) {
    S19Conversion result;
    Converter converter(result);
    const std::vector<TextLine> lines = splitTextLines(text);
    int lineNumber = 0;
    for (const TextLine& line : lines) {
        ++lineNumber;
        // The first Stop ends the conversion; a Completed stop leaves stopLine unset because no
        // line was at fault.
        if (const Outcome stop =
                converter.take(withoutTrailingBlanks(line.text), lineNumber, onNonHex)) {
            result.outcome = stop->outcome;
            result.problem = stop->problem;
            if (stop->outcome != S19Outcome::Completed) result.stopLine = lineNumber;
            return result;
        }
    }
    // Reaching the end of the text without a stop counts as success only if S9 was read; otherwise
    // MissingEnd points at the last line, or at 0 for an empty file.
    if (converter.ended()) return result;
    result.outcome = S19Outcome::MissingEnd;
    result.stopLine = lineNumber;
    result.problem = lineNumber == 0
                         ? QStringLiteral("the file is empty")
                         : QStringLiteral("the file ends here without its S9 end record");
    return result;
}

QString s19OutcomeMessage(const S19Conversion& conversion) {
    const QString terminated = QStringLiteral("\nConversion terminated!");
    const QString line = QString::number(conversion.stopLine);
    QString message;
    switch (conversion.outcome) {
    // Completed and a declined non-hex prompt both give an empty message.
    case S19Outcome::Completed:
    case S19Outcome::NonHexAborted:
        return {};
    case S19Outcome::FormatError:
        message = "Line in the S19 file was not of expected format" + terminated;
        break;
    case S19Outcome::OddBoundary:
        message = QStringLiteral("S19 file has odd data boundary, cannot process");
        break;
    case S19Outcome::BadChecksum:
        message = "Line " + line + " of the S19 file has a wrong checksum" + terminated;
        break;
    case S19Outcome::OutOfOrder:
        message = "Line " + line + " of the S19 file goes back to an address already converted" +
                  terminated;
        break;
    case S19Outcome::MissingEnd:
        message = "The S19 file ends without its S9 record" + terminated;
        break;
    }
    if (conversion.problem.isEmpty()) return message;
    return message + "\n" + (conversion.stopLine > 0 ? "line " + line + ": " : QString()) +
           conversion.problem;
}

// The text of the question asked when a record holds a character that is not hexadecimal: OK reads
// it as zero, Cancel stops the conversion.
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
