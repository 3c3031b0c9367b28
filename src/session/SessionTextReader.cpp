// Reading a session text back into the session's two files (SessionText.h).

#include "session/SessionFiles.h"
#include "session/SessionText.h"

#include <QStringDecoder>

namespace quorvel {

namespace {

using sessiontext::CodePage;
using sessiontext::Field;

// The exact first line every session text must have, also quoted in the problem messages.
QString formatLine() {
    return SessionTextFormatName + " " + QString::number(SessionTextVersion);
}

// Keeps quoted input short in messages: a 50-character text shows as its first 37 characters plus
// "...", 40 in all.
QString shown(const QString& text) {
    return text.size() > 40 ? text.left(37) + "..." : text;
}

// Reads one text in a single pass, line by line, collecting every problem. Lines are routed to the
// format, header, header-bytes or segment readers, and checkWhole runs after the last line. The
// files are built only when no problem was found, and a Reader is meant for one read.
class Reader {
  public:
    explicit Reader(const SessionTextOptions& options) : options_(options) {}

    SessionTextImport read(const QByteArray& text);

  private:
    // False when the rest of the text cannot be read (a version this editor does not know).
    bool readLine(const QString& line, int number);
    enum class FormatLine { Known, OtherVersion, Missing };
    FormatLine readFormatLine(const QString& line, int number);
    void readHeaderLine(const Field& field, int number);
    void readHeaderBytes(const Field& field, int number);
    void readSegment(const std::vector<Field>& fields, int number);
    void checkWhole(int lastLine);
    SessionTextFiles files() const;
    void problem(int line, const QString& text) { problems_.push_back({line, text}); }

    const SessionTextOptions& options_;
    std::vector<TextProblem> problems_;
    // Set by the first line that is neither blank nor only a comment, which is the one taken as
    // the format line.
    bool anyLine_ = false;
    HeaderLines header_;
    std::array<int, HeaderLineCount> headerLine_{}; // where each header line was, 0 when missing
    // Set only by a valid header-file-bytes line; it then replaces the encoding of the six lines.
    std::optional<QByteArray> headerBytes_;
    int headerBytesLine_ = 0;
    std::vector<SegmentFields> segments_;
    // Counts every segment line, including ones whose fields were refused, so that positions
    // follow the text.
    int segmentLines_ = 0;
    int firstSegmentLine_ = 0;
};

SessionTextImport Reader::read(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    // A UTF-8 byte order mark before the first line is dropped, so that the format line still
    // matches.
    if (!lines.isEmpty() && lines.first().startsWith("\xEF\xBB\xBF")) lines.first().remove(0, 3);
    int number = 0;
    for (QByteArray bytes : lines) {
        ++number;
        if (bytes.endsWith('\r')) bytes.chop(1);
        // A fresh stateless decoder for each line keeps a bad sequence in one line from affecting
        // the next; a line that is not UTF-8 is reported and skipped.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = utf8.decode(bytes);
        if (utf8.hasError()) {
            problem(number, "the line is not UTF-8 text");
            continue;
        }
        // A text of another version stops the read at once, with only the problems found so far
        // and no files.
        if (!readLine(line, number)) return {std::nullopt, problems_};
    }
    // A text that ends with a line break has an empty last "line" that is none.
    checkWhole(text.endsWith('\n') ? number - 1 : number);
    SessionTextImport out;
    out.problems = problems_;
    if (problems_.empty()) out.files = files();
    return out;
}

bool Reader::readLine(const QString& line, int number) {
    // Blank and comment-only lines are skipped everywhere.
    if (sessiontext::withoutComment(line).isEmpty()) return true;
    if (!anyLine_) {
        anyLine_ = true;
        switch (readFormatLine(line, number)) {
        case FormatLine::Known:
            return true;
        case FormatLine::OtherVersion:
            return false;
        // A missing format line is reported once, and the line is still read as a header or
        // segment line, so its own problems are reported too.
        case FormatLine::Missing:
            break; // the line is read as what it is
        }
    }
    QString why;
    const auto fields = sessiontext::splitFields(line, &why);
    if (!fields) {
        problem(number, why);
        return true;
    }
    const QString& key = fields->front().key;
    if (key == SegmentNumberKey) {
        readSegment(*fields, number);
        return true;
    }
    const bool headerKey =
        std::find(headerLineKeys().begin(), headerLineKeys().end(), key) != headerLineKeys().end();
    if (!headerKey && key != HeaderFileBytesKey) {
        problem(number, "expected a header line (e.g. title = \"Evening\") or a segment line "
                        "(seg=N ...), got the key " +
                            shown(key));
        return true;
    }
    if (fields->size() != 1) {
        problem(number, "a header line holds one key = \"text\", this one " +
                            QString::number(fields->size()) + " fields");
        return true;
    }
    // A header line after any segment line is refused, which keeps the header lines before the
    // segments.
    if (segmentLines_ > 0) {
        problem(number, "the header lines come before the segment lines");
        return true;
    }
    if (headerKey)
        readHeaderLine(fields->front(), number);
    else
        readHeaderBytes(fields->front(), number);
    return true;
}

Reader::FormatLine Reader::readFormatLine(const QString& line, int number) {
    const QStringList words = sessiontext::withoutComment(line).split(' ', Qt::SkipEmptyParts);
    if (words.size() == 2 && words[0] == SessionTextFormatName) {
        // Both words must match: the name exactly, the second as an integer equal to the version.
        if (sessiontext::readInteger(words[1]) == SessionTextVersion) return FormatLine::Known;
        problem(number, "this text is version " + shown(words[1]) + " of " + SessionTextFormatName +
                            "; this editor reads version " + QString::number(SessionTextVersion));
        return FormatLine::OtherVersion;
    }
    problem(number, "expected the format line \"" + formatLine() + "\" first, got " +
                        shown(line.trimmed()));
    return FormatLine::Missing;
}

void Reader::readHeaderLine(const Field& field, int number) {
    // The caller has already checked that the key is one of the six, so the index is in range.
    const int index = int(std::find(headerLineKeys().begin(), headerLineKeys().end(), field.key) -
                          headerLineKeys().begin());
    // A repeated key is reported against the first occurrence, and the first one's value is kept.
    if (headerLine_[index]) {
        problem(number, field.key + " is given twice (first on line " +
                            QString::number(headerLine_[index]) + ")");
        return;
    }
    // The line is recorded before the text is checked, so a line with bad text is not also
    // reported as missing.
    headerLine_[index] = number;
    QString why;
    const auto text = sessiontext::unquoteText(field.value, CodePage::Windows1252, &why);
    if (!text) {
        problem(number, field.key + ": " + why);
        return;
    }
    // A character whose header byte would end the header or start the next line cannot be stored
    // in the line; a negative index means there is none.
    const int at = headerMarkerInLine(*text, index);
    if (at >= 0) {
        const int byte = headerByteOf((*text)[at]);
        problem(number,
                field.key + " cannot hold the character " + QString((*text)[at]) +
                    ": in the header file its byte " + "0x" + QString::number(byte, 16).toUpper() +
                    (byte == HeaderEndMarker ? " ends the header" : " starts the next line"));
        return;
    }
    header_[index] = *text;
}

void Reader::readHeaderBytes(const Field& field, int number) {
    if (headerBytesLine_) {
        problem(number, HeaderFileBytesKey + " is given twice (first on line " +
                            QString::number(headerBytesLine_) + ")");
        return;
    }
    headerBytesLine_ = number;
    const QByteArray hex = field.value.toLatin1();
    const bool digitsOnly = std::all_of(hex.begin(), hex.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
    // An odd count of digits or any character other than 0-9, a-f or A-F is refused.
    if (field.value.size() % 2 != 0 || !digitsOnly || hex.size() != field.value.size()) {
        problem(number,
                HeaderFileBytesKey + " must be pairs of hexadecimal digits, one pair a byte");
        return;
    }
    // The limit applies to bytes, that is half the digits; for example, 131074 digits make 65537
    // bytes, which is over 64 KiB.
    if (hex.size() / 2 > MaxHeaderFileBytes) {
        problem(number, HeaderFileBytesKey + " holds more than " +
                            QString::number(MaxHeaderFileBytes) +
                            " bytes, more than a header file");
        return;
    }
    headerBytes_ = QByteArray::fromHex(hex);
}

void Reader::readSegment(const std::vector<Field>& fields, int number) {
    ++segmentLines_;
    if (!firstSegmentLine_) firstSegmentLine_ = number;
    const int position = segmentLines_;
    // Only the first segment past the limit is reported; later ones raise no further problem.
    if (position == MaxSegments + 1)
        problem(number, "a session holds at most " + QString::number(MaxSegments) +
                            " segments; this is segment " + QString::number(position));
    // The segment file knows a segment by its place: the numbers must count 1, 2, 3 ...
    const auto given = sessiontext::readInteger(fields.front().value);
    // A number outside 1 to MaxSegments, or past the limit, is not reported here; only an in-range
    // number that differs from the line's position is.
    if (given && *given >= 1 && *given <= MaxSegments && *given != position &&
        position <= MaxSegments)
        problem(number, "segment number must be " + QString::number(position) +
                            " (the segments are numbered 1, 2, 3 ... in their order), got " +
                            fields.front().value);
    // readSegmentFields adds its own problems, and only segments it accepts are kept.
    if (auto s = readSegmentFields(fields, number, problems_)) segments_.push_back(*s);
}

void Reader::checkWhole(int lastLine) {
    if (!anyLine_) {
        problem(std::max(lastLine, 1), "the text is empty; expected \"" + formatLine() +
                                           "\", the header and the segments");
        return;
    }
    // Missing header lines are reported at the first segment line, or at the last line when there
    // is none.
    const int missingAt = firstSegmentLine_ ? firstSegmentLine_ : lastLine;
    QStringList missing;
    for (int i = 0; i < HeaderLineCount; ++i)
        if (!headerLine_[i]) missing << headerLineKeys()[i];
    if (!missing.isEmpty())
        problem(missingAt, "the header " + QString(missing.size() == 1 ? "line " : "lines ") +
                               missing.join(", ") + (missing.size() == 1 ? " is" : " are") +
                               " missing before the segments");
    if (segmentLines_ == 0)
        problem(lastLine, "there is no segment line; a session has 1 to " +
                              QString::number(MaxSegments) +
                              " segments, one line each (seg=1 ...)");
    // The bytes are compared with the lines only when all six lines are present, so that a missing
    // line does not also raise this problem.
    if (headerBytes_ && missing.isEmpty() && decodeHeader(*headerBytes_) != header_)
        problem(headerBytesLine_,
                "the header lines above differ from what these header file bytes hold; delete "
                "this line to write the lines as they are");
    const qsizetype headerSize = encodeHeaderExactly(header_).size();
    // The size limit applies only when the lines, not kept bytes, will make the header file.
    if (!headerBytes_ && headerSize > MaxHeaderFileBytes)
        problem(headerLine_[0] ? headerLine_[0] : missingAt,
                "the header lines make a header file of " + QString::number(headerSize) +
                    " bytes; the editor reads at most " + QString::number(MaxHeaderFileBytes));
    // The stable sort orders the problems by line and keeps the order they were found in within
    // the same line.
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const TextProblem& a, const TextProblem& b) { return a.line < b.line; });
}

SessionTextFiles Reader::files() const {
    std::vector<SegmentRecord> records;
    for (const SegmentFields& s : segments_)
        records.push_back(s.record);
    SessionTextFiles out;
    // With normalize, Save's form is used: the records are repaired and the header is encoded the
    // usual way, so the reserved bytes and any kept header bytes are not used.
    if (options_.normalize) {
        normalizeSessionRecords(records, options_.normalizeOptions);
        out.segmentFile = encodeSegmentFile(records);
        out.headerFile = encodeHeader(header_);
        return out;
    }
    for (const SegmentFields& s : segments_) {
        QByteArray bytes = encodeRecord(s.record);
        // Without normalize, the reserved bytes from the text go back into each record's last two
        // bytes, giving the file back byte for byte.
        bytes[RecordSize - 2] = char(s.reserved[0]);
        bytes[RecordSize - 1] = char(s.reserved[1]);
        out.segmentFile += bytes;
    }
    out.headerFile = headerBytes_ ? *headerBytes_ : encodeHeaderExactly(header_);
    return out;
}

} // namespace

// A new Reader for each call, so that no problems or lines carry over between texts.
SessionTextImport sessionFromText(const QByteArray& text, const SessionTextOptions& options) {
    return Reader(options).read(text);
}

} // namespace quorvel
