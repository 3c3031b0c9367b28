#include "session/SessionRecovery.h"

#include "platform/LocalFile.h"
#include "session/HeaderFile.h"
#include "session/SessionFiles.h"

#include <QFile>
#include <QFileInfo>

namespace quorvel {

namespace {

// The note is a few lines of text: "file " and the session file's name as the system's bytes,
// percent-encoded so that any name fits on one line; "header " and the baseline header's stored
// form in hexadecimal.
const QByteArray FileKey = "file ";
const QByteArray HeaderKey = "header ";
constexpr qint64 MaxNoteBytes = 64 * 1024;

QByteArray encodeNote(const QString& sessionFile, const HeaderLines& baseline) {
    return "Quorvel session in progress\n" + FileKey +
           localBytesOfPath(sessionFile).toPercentEncoding("/") + "\n" + HeaderKey +
           encodeHeader(baseline).toHex() + "\n";
}

struct Note {
    QString sessionFile;
    HeaderLines baseline;
};

// A note that cannot be read names no file: its session comes back as the scratch session, which
// Save never writes over a file of the user's.
Note decodeNote(const QByteArray& bytes, const QString& scratchPath) {
    Note note{scratchPath, {}};
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.startsWith(FileKey)) {
            const QByteArray path = QByteArray::fromPercentEncoding(line.mid(FileKey.size()));
            if (!path.isEmpty()) note.sessionFile = pathFromLocalBytes(path);
        } else if (line.startsWith(HeaderKey)) {
            note.baseline = decodeHeader(QByteArray::fromHex(line.mid(HeaderKey.size())));
        }
    }
    if (QFileInfo(note.sessionFile)
            .fileName()
            .compare(WorkFileName::Scratch, Qt::CaseInsensitive) == 0)
        note.sessionFile = scratchPath;
    return note;
}

// The working copy's whole records, at most as many as a session holds, numbered 1..n: an editor
// stopped in the middle of moving records may have left a number behind.
QByteArray wholeRecords(const QByteArray& bytes) {
    const int count = std::min(int(bytes.size() / RecordSize), MaxSegments);
    QByteArray out;
    for (int k = 1; k <= count; ++k) {
        SegmentRecord r = decodeRecord(bytes.mid(qsizetype(k - 1) * RecordSize, RecordSize));
        r.segmentNumber = int16_t(k);
        out += encodeRecord(r);
    }
    return out;
}

} // namespace

void SessionRecovery::remember(const QString& sessionFile, const HeaderLines& baseline,
                               const HeaderLines& header) {
    writeHeader(header);
    // A note that could not be written must not leave an older one naming another file.
    if (!writeFileAtomically(files_.path(WorkFileName::Recovery),
                             encodeNote(sessionFile, baseline)))
        forget();
}

void SessionRecovery::forget() {
    QFile::remove(files_.path(WorkFileName::Recovery));
}

void SessionRecovery::clear() {
    forget();
    headerKept_.reset();
}

void SessionRecovery::keepHeader(const HeaderLines& header) {
    if (headerKept_ != header) writeHeader(header);
}

bool SessionRecovery::writeHeader(const HeaderLines& header) {
    const bool ok = writeFileAtomically(files_.path(WorkFileName::Header), encodeHeader(header));
    if (ok)
        headerKept_ = header;
    else
        headerKept_.reset(); // tried again at the next change
    return ok;
}

std::optional<LeftSession> findLeftSession(const WorkFiles& files) {
    const FileRead note = readRegularFile(files.path(WorkFileName::Recovery), MaxNoteBytes);
    if (!note.ok()) return std::nullopt;
    const FileRead working =
        readRegularFile(files.path(WorkFileName::Working), MaxSegmentFileBytes);
    if (!working.ok() || working.bytes.size() < RecordSize) return std::nullopt;

    const Note decoded = decodeNote(note.bytes, files.scratchPath());
    LeftSession left;
    left.sessionFile = decoded.sessionFile;
    left.headerBaseline = decoded.baseline;
    left.segments = wholeRecords(working.bytes);
    left.reference =
        readRegularFile(files.path(WorkFileName::Reference), MaxSegmentFileBytes).bytes;
    left.header =
        decodeHeader(readRegularFile(files.path(WorkFileName::Header), MaxHeaderFileBytes).bytes);
    // Compared in the stored form, as the editor's changed test compares them.
    const bool changed = left.segments != left.reference ||
                         encodeHeader(left.header) != encodeHeader(left.headerBaseline);
    if (!changed) return std::nullopt;
    return left;
}

QString recoveryQuestion(const LeftSession& left) {
    const QString name = QFileInfo(left.sessionFile).fileName();
    const bool scratch = name.compare(WorkFileName::Scratch, Qt::CaseInsensitive) == 0;
    return "The last session was not closed properly. Recover the unsaved changes to " +
           (scratch ? QString("the scratch session") : name) + "?";
}

} // namespace quorvel
