/*
 * Builds the text form of a session from the bytes of its two files. sessionToText detects the
 * segment file's format and refuses an empty or incompatible file, putting a message in the
 * result's error. Otherwise it decodes the records and writes the format line, the fixed
 * introduction, and one key = "quoted text" line per header line, with the keys padded to a common
 * width. It then writes one segment line per kept record. When the header file's bytes differ from
 * what its decoded lines encode to, the raw bytes follow in hexadecimal under a note, so that
 * import can write them back unchanged.
 */
#include "session/SessionText.h"

namespace quorvel {

namespace {

using sessiontext::CodePage;

// The comment every exported text starts with; it never changes, so it never shows in a diff.
const char* const Introduction =
    "# A Quorvel session: its six header lines, then one line per segment.\n"
    "# Values are as the session file stores them; A->B is the value at the segment's start and\n"
    "# at its end. docs/guide/sessions-as-text.md explains every key. A # starts a comment.\n";

const char* const HeaderFileNote =
    "# The header file is not in the form the six lines above make (an odd count byte, bytes\n"
    "# outside the lines, lines cut short); its bytes are kept here and written back as they are.\n"
    "# Delete this line to have the lines above written in the header file's usual form.\n";

// Width of the longest of the six keys, so that every " = " stands in the same column; it is
// worked out again on each call.
int headerKeyWidth() {
    int width = 0;
    for (const QString& k : headerLineKeys())
        width = std::max(width, int(k.size()));
    return width;
}

} // namespace

const std::array<QString, HeaderLineCount>& headerLineKeys() {
    static const std::array<QString, HeaderLineCount> keys = {
        "session-id", "title", "author", "date", "session-time", "description"};
    return keys;
}

SessionTextExport sessionToText(const QByteArray& segmentFile,
                                const std::optional<QByteArray>& headerFile,
                                const QString& fileTitle) {
    SessionTextExport out;
    out.format = detectSegmentFile(segmentFile);
    if (segmentFile.isEmpty()) {
        out.error = fileTitle + " holds no segments.";
        return out;
    }
    if (out.format == SegmentFileFormat::Incompatible) {
        out.error = incompatibleFileMessage(fileTitle);
        return out;
    }

    // An old-format record becomes what Open's conversion makes of it: no loop, reserved bytes 0.
    const std::vector<SegmentRecord> records = decodeSegmentFile(segmentFile, out.format);
    out.recordsInFile = int(records.size());
    // Records past MaxSegments still count in recordsInFile but get no line.
    const int kept = std::min(out.recordsInFile, MaxSegments);

    HeaderLines header;
    bool keepHeaderBytes = false;
    if (headerFile) {
        header = decodeHeader(*headerFile);
        // An exact re-encoding that differs from the file means the lines alone cannot give the
        // file back. Without a header file the six lines stay empty and no bytes are kept.
        keepHeaderBytes = encodeHeaderExactly(header) != *headerFile;
    }

    QString text = SessionTextFormatName + " " + QString::number(SessionTextVersion) + "\n";
    text += Introduction;
    text += "\n";
    const int width = headerKeyWidth();
    for (int i = 0; i < HeaderLineCount; ++i)
        text += headerLineKeys()[i].leftJustified(width) + " = " +
                sessiontext::quoteText(header[i], CodePage::Windows1252) + "\n";
    if (keepHeaderBytes)
        text +=
            HeaderFileNote + HeaderFileBytesKey + " = " +
            (headerFile->isEmpty() ? QString("\"\"") : QString::fromLatin1(headerFile->toHex())) +
            "\n";
    text += "\n";
    for (int k = 0; k < kept; ++k) {
        ReservedBytes reserved{};
        if (out.format == SegmentFileFormat::Current) {
            const qsizetype end = qsizetype(k + 1) * RecordSize;
            // For a current-format file the record's last two bytes are taken from the file's own
            // bytes; for k = 0 they sit at offsets RecordSize-2 and RecordSize-1. For an old
            // format they stay 0, as Open's conversion makes them.
            reserved = {uint8_t(segmentFile[end - 2]), uint8_t(segmentFile[end - 1])};
        }
        text += segmentLine(records[k], reserved) + "\n";
    }
    out.text = text;
    return out;
}

} // namespace quorvel
